#include "engine/render/BackgroundPngWriter.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {
constexpr const char* kTag = "BackgroundPngWriter";
}

BackgroundPngWriter& BackgroundPngWriter::shared() {
    static BackgroundPngWriter* writer = new BackgroundPngWriter();
    return *writer;
}

BackgroundPngWriter::Ticket BackgroundPngWriter::write(const Image& image, const std::string& path, bool withAlpha,
                                                       Finished finished) {
    if (image.getDataLen() == 0) {
        ENGINE_LOGE(kTag, "%s: nothing to write, the image is empty", path.c_str());
        return 0;
    }
    auto job = std::make_shared<Job>();
    job->ticket = ++m_uLastTicket;
    job->path = path;
    job->width = image.getWidth();
    job->height = image.getHeight();
    job->premultiplied = image.isPremultipliedAlpha();
    job->withAlpha = withAlpha;
    job->rgba.assign(image.getData(), image.getData() + image.getDataLen());
    job->finished = std::move(finished);

    std::lock_guard<std::mutex> lock(m_mutex);
    m_queueToWrite.push_back(job);
    if (!m_worker.joinable()) m_worker = std::thread(&BackgroundPngWriter::workerLoop, this);
    m_changed.notify_all();
    return job->ticket;
}

void BackgroundPngWriter::forget(Ticket ticket) {
    if (ticket == 0) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto forgetIn = [ticket](const JobPtr& job) {
        if (job && job->ticket == ticket) job->finished = nullptr;
    };
    std::for_each(m_queueToWrite.begin(), m_queueToWrite.end(), forgetIn);
    forgetIn(m_writing);
    std::for_each(m_queueWritten.begin(), m_queueWritten.end(), forgetIn);
}

bool BackgroundPngWriter::isPending(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_writing && m_writing->path == path) return true;
    return std::any_of(m_queueToWrite.begin(), m_queueToWrite.end(),
                       [&path](const JobPtr& job) { return job->path == path; });
}

void BackgroundPngWriter::deliverFinished() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queueWritten.empty()) return;   // most frames: nothing finished, and nothing is built
    std::deque<JobPtr> written;
    written.swap(m_queueWritten);
    lock.unlock();
    // Outside the lock: a callback may queue the next write.
    for (const JobPtr& job : written)
        if (job->finished) job->finished(job->written);
}

bool BackgroundPngWriter::isBusy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !allWrittenLocked() || !m_queueWritten.empty();
}

bool BackgroundPngWriter::waitUntilWritten(double seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return allWrittenLocked(); });
}

void BackgroundPngWriter::end() {
    if (m_worker.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStopWorker = true;
        }
        m_changed.notify_all();
        m_worker.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopWorker = false;
    m_queueWritten.clear();   // their owners are gone with the app
}

void BackgroundPngWriter::setBeforeWrite(std::function<void(const std::string& path)> hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeWrite = std::move(hook);
}

void BackgroundPngWriter::workerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStopWorker || !m_queueToWrite.empty(); });
        if (m_queueToWrite.empty()) return;   // asked to stop, and every write is done
        m_writing = std::move(m_queueToWrite.front());
        m_queueToWrite.pop_front();
        JobPtr job = m_writing;
        std::function<void(const std::string&)> hook = m_beforeWrite;
        lock.unlock();
        if (hook) hook(job->path);
        std::string error;
        bool written = writePngFileInPlace(job->path, job->width, job->height, job->rgba.data(), job->premultiplied,
                                           job->withAlpha, error);
        if (!written) ENGINE_LOGE(kTag, "%s: %s", job->path.c_str(), error.c_str());
        std::vector<uint8_t>().swap(job->rgba);   // the pixels are not needed while the job waits for delivery
        lock.lock();
        job->written = written;
        m_queueWritten.push_back(std::move(job));
        m_writing.reset();
        m_changed.notify_all();
    }
}

}   // namespace engine
