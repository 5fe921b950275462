#include "scenebase/KeptWork.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "KeptWork";
constexpr const char* kWorkPrefix = "picture-";
constexpr const char* kWorkSuffix = ".png";

std::string partialPathOf(const std::string& path) { return path + ".partial"; }
std::string workFileName(int pictureId) { return kWorkPrefix + std::to_string(pictureId) + kWorkSuffix; }
std::string thumbnailFileName(int pictureId) { return kWorkPrefix + std::to_string(pictureId) + "-thumb.png"; }

// The picture's id when `name` is a work file's name ("picture-<id>.png"), else false.
bool pictureIdOfWorkFile(const std::string& name, int& pictureId) {
    const std::string prefix = kWorkPrefix, suffix = kWorkSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    auto [end, error] = std::from_chars(first, last, pictureId);
    return error == std::errc() && end == last;
}

// Makes the work folder when it is missing; false with the reason when it cannot be had.
bool makeFolder(const std::string& folder, std::string& reason) {
    if (::mkdir(folder.c_str(), 0755) == 0) return true;
    int cause = errno;
    std::error_code ignored;
    if (cause == EEXIST && fs::is_directory(folder, ignored)) return true;
    reason = cause == EEXIST ? "a file stands where the folder " + folder + " should be"
                             : "cannot make the folder " + folder + ": " + std::strerror(cause);
    return false;
}

// Reads and decodes a kept PNG; false with the reason when it is not a readable PNG file.
bool readKeptPng(const std::string& path, engine::DecodedPixels& pixels, std::string& reason) {
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored)) {
        reason = "not a file";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::readFile(path, bytes)) {
        reason = "cannot be read";
        return false;
    }
    return engine::decodePng(bytes.data(), bytes.size(), pixels, reason);
}

engine::Image* autoreleasedImageOf(engine::DecodedPixels&& pixels) {
    engine::Image* image = new engine::Image();
    image->initWithDecodedPixels(std::move(pixels));
    image->autorelease();
    return image;
}

}   // namespace

KeptWork& KeptWork::shared() {
    static KeptWork* store = new KeptWork();
    return *store;
}

std::string KeptWork::folder() const { return engine::FileUtils::shared().getWritablePath() + kFolder; }

std::string KeptWork::workPath(int pictureId) const { return folder() + "/" + workFileName(pictureId); }

std::string KeptWork::thumbnailPath(int pictureId) const { return folder() + "/" + thumbnailFileName(pictureId); }

void KeptWork::setBeforeMoveIntoPlace(std::function<void(int pictureId)> hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeMoveIntoPlace = std::move(hook);
}

KeptWork::Pixels KeptWork::copyPixels(const engine::Image* image) {
    Pixels pixels;
    pixels.width = image->getWidth();
    pixels.height = image->getHeight();
    pixels.premultiplied = image->isPremultipliedAlpha();
    pixels.rgba.assign(image->getData(), image->getData() + image->getDataLen());
    return pixels;
}

engine::Image* KeptWork::imageOf(const Pixels& pixels) {
    return engine::Image::createWithRawData(pixels.rgba.data(), pixels.width, pixels.height, pixels.premultiplied);
}

bool KeptWork::keep(int pictureId, engine::Image* canvas, engine::Image* thumbnail) {
    for (engine::Image* image : {canvas, thumbnail}) {
        if (!image || image->getDataLen() == 0) {
            ENGINE_LOGE(kTag, "%s: nothing to keep, the %s image is missing or empty", workPath(pictureId).c_str(),
                        image == canvas ? "canvas" : "thumbnail");
            return false;
        }
    }
    auto job = std::make_shared<Job>();
    job->pictureId = pictureId;
    job->folder = folder();
    job->work = {workPath(pictureId), copyPixels(canvas)};
    job->thumbnail = {thumbnailPath(pictureId), copyPixels(thumbnail)};

    std::lock_guard<std::mutex> lock(m_mutex);
    job->discards = discardsLocked(pictureId);
    auto waiting = std::find_if(m_queueJobs.begin(), m_queueJobs.end(),
                                [pictureId](const JobPtr& queued) { return queued->pictureId == pictureId; });
    // Only the newest keep of a picture is worth writing: it takes the waiting one's place.
    if (waiting != m_queueJobs.end()) *waiting = std::move(job);
    else m_queueJobs.push_back(std::move(job));
    if (!m_worker.joinable()) m_worker = std::thread(&KeptWork::workerLoop, this);
    m_changed.notify_all();
    return true;
}

KeptWork::JobPtr KeptWork::newestJobLocked(int pictureId) const {
    // A waiting keep is newer than the one being written.
    for (const JobPtr& job : m_queueJobs)
        if (job->pictureId == pictureId) return job;
    // A write that a discard overtook is not the picture's work any more.
    if (m_writing && m_writing->pictureId == pictureId && m_writing->discards == discardsLocked(pictureId))
        return m_writing;
    return nullptr;
}

unsigned KeptWork::discardsLocked(int pictureId) const {
    auto found = m_mapDiscards.find(pictureId);
    return found == m_mapDiscards.end() ? 0 : found->second;
}

engine::Image* KeptWork::restore(int pictureId, int width, int height) {
    JobPtr job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        job = newestJobLocked(pictureId);
    }
    // A keep of another size stays as it is: it is not this canvas's work, and not a broken file.
    if (job) {
        const Pixels& kept = job->work.pixels;
        return kept.width == width && kept.height == height ? imageOf(kept) : nullptr;
    }

    std::string path = workPath(pictureId);
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(path, ignored))) return nullptr;
    engine::DecodedPixels pixels;
    std::string reason;
    if (readKeptPng(path, pixels, reason) && (pixels.width != width || pixels.height != height))
        reason = "it holds " + std::to_string(pixels.width) + " x " + std::to_string(pixels.height) +
                 " pixels, the canvas has " + std::to_string(width) + " x " + std::to_string(height);
    if (!reason.empty()) {
        setAside(pictureId, reason);
        return nullptr;
    }
    return autoreleasedImageOf(std::move(pixels));
}

void KeptWork::setAside(int pictureId, const std::string& reason) {
    std::string path = workPath(pictureId), aside = path + ".bad";
    std::error_code ignored, error;
    fs::remove_all(aside, ignored);
    fs::rename(path, aside, error);
    fs::remove(thumbnailPath(pictureId), ignored);
    if (!error) {
        ENGINE_LOGW(kTag, "%s: %s; set aside as %s, the picture starts blank", path.c_str(), reason.c_str(),
                    aside.c_str());
        return;
    }
    // Left in place it would be refused again at every visit.
    fs::remove_all(path, ignored);
    ENGINE_LOGW(kTag, "%s: %s; removed (it cannot be set aside: %s), the picture starts blank", path.c_str(),
                reason.c_str(), error.message().c_str());
}

bool KeptWork::hasWork(int pictureId) const {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (newestJobLocked(pictureId)) return true;
    }
    std::error_code ignored;
    return fs::exists(fs::symlink_status(workPath(pictureId), ignored));
}

engine::Image* KeptWork::thumbnail(int pictureId) {
    JobPtr job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        job = newestJobLocked(pictureId);
    }
    if (job) return imageOf(job->thumbnail.pixels);

    std::string path = thumbnailPath(pictureId);
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(path, ignored))) return nullptr;
    engine::DecodedPixels pixels;
    std::string reason;
    if (!readKeptPng(path, pixels, reason)) {
        ENGINE_LOGW(kTag, "%s: %s; the picture shows no thumbnail", path.c_str(), reason.c_str());
        return nullptr;
    }
    return autoreleasedImageOf(std::move(pixels));
}

void KeptWork::discard(int pictureId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A write of the picture running now sees the count change before it moves its files into place.
    ++m_mapDiscards[pictureId];
    std::erase_if(m_queueJobs, [pictureId](const JobPtr& job) { return job->pictureId == pictureId; });
    std::error_code ignored;
    fs::remove(workPath(pictureId), ignored);
    fs::remove(thumbnailPath(pictureId), ignored);
    m_changed.notify_all();
}

bool KeptWork::waitUntilWritten(double seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return allWrittenLocked(); });
}

bool KeptWork::isWriting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !allWrittenLocked();
}

void KeptWork::end() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopWorker = true;
    }
    m_changed.notify_all();
    m_worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopWorker = false;
}

void KeptWork::workerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStopWorker || !m_queueJobs.empty(); });
        if (m_queueJobs.empty()) return;   // asked to stop, and every keep is written
        m_writing = std::move(m_queueJobs.front());
        m_queueJobs.pop_front();
        JobPtr job = m_writing;
        lock.unlock();
        write(*job);
        lock.lock();
        m_writing.reset();
        m_changed.notify_all();
    }
}

void KeptWork::write(const Job& job) {
    std::string reason;
    if (!writeBeside(job, reason)) {
        ENGINE_LOGE(kTag, "%s: not kept, the previous copy stays (%s)", job.work.path.c_str(), reason.c_str());
        removePartials(job);
        return;
    }
    std::function<void(int)> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hook = m_beforeMoveIntoPlace;
    }
    if (hook) hook(job.pictureId);
    if (moveIntoPlace(job)) dropOldestBeyondLimit(job);
}

bool KeptWork::writeBeside(const Job& job, std::string& reason) {
    if (!makeFolder(job.folder, reason)) return false;
    for (const KeptFile* file : {&job.work, &job.thumbnail}) {
        const Pixels& pixels = file->pixels;
        if (!engine::writePngFile(partialPathOf(file->path), pixels.width, pixels.height, pixels.rgba.data(),
                                  pixels.premultiplied, true, reason)) {
            if (file == &job.thumbnail) reason = file->path + ": " + reason;
            return false;
        }
    }
    return true;
}

void KeptWork::removePartials(const Job& job) {
    for (const KeptFile* file : {&job.work, &job.thumbnail}) std::remove(partialPathOf(file->path).c_str());
}

bool KeptWork::moveIntoPlace(const Job& job) {
    // Under the lock, so that a discard comes wholly before the move (and this write is
    // dropped) or wholly after it (and removes the files moved here).
    std::lock_guard<std::mutex> lock(m_mutex);
    bool moving = discardsLocked(job.pictureId) == job.discards;
    // The work file first: it is what counts as kept; a thumbnail a step behind is a small matter.
    for (const KeptFile* file : {&job.work, &job.thumbnail}) {
        if (!moving) break;
        if (std::rename(partialPathOf(file->path).c_str(), file->path.c_str()) != 0) {
            ENGINE_LOGE(kTag, "%s: cannot move the written PNG into place (%s)", file->path.c_str(),
                        std::strerror(errno));
            moving = false;
        }
    }
    removePartials(job);   // those not moved
    return moving;
}

void KeptWork::dropOldestBeyondLimit(const Job& written) {
    struct Kept {
        fs::file_time_type changed;
        int pictureId;
        std::string path;
    };
    std::vector<Kept> others;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(written.folder, error)) {
        int pictureId = 0;
        if (!pictureIdOfWorkFile(entry.path().filename().string(), pictureId) || pictureId == written.pictureId)
            continue;
        std::error_code unreadable;
        fs::file_time_type changed = entry.last_write_time(unreadable);
        if (!unreadable) others.push_back({changed, pictureId, entry.path().string()});
    }
    int beyond = static_cast<int>(others.size()) + 1 - KeptWork::kMaxPictures;
    if (beyond <= 0) return;
    std::sort(others.begin(), others.end(), [](const Kept& a, const Kept& b) {
        return a.changed != b.changed ? a.changed < b.changed : a.pictureId < b.pictureId;
    });
    std::error_code ignored;
    for (int i = 0; i < beyond; ++i) {
        const Kept& oldest = others[i];
        fs::remove(oldest.path, ignored);
        fs::remove(written.folder + "/" + thumbnailFileName(oldest.pictureId), ignored);
        ENGINE_LOGD(kTag, "%s: dropped, more than %d pictures were kept", oldest.path.c_str(), KeptWork::kMaxPictures);
    }
}
