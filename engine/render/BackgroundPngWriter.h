// BackgroundPngWriter: PNG files encoded and written on a worker thread.
//
// Encoding a picture of a phone's pixels takes tens of milliseconds, far more
// than a frame has. `write` copies an image's pixels and queues them; the
// worker encodes them beside the file and renames it into place
// (writePngFileInPlace), so an interrupted write leaves no broken file. The
// caller's `finished` runs on the engine thread, in `deliverFinished`, which
// the main loop calls every frame: a caller goes on with what follows the
// write there, as if the write had been made in place of the call.
//
// A file queued or being written counts as taken (`isPending`), so a caller
// choosing a free name among files and writes in flight never picks one twice.
// A caller that goes away before its write is done `forget`s it: the file is
// still written, its `finished` is never called. `end` (the app ends) writes
// what is queued, joins the worker and drops the callbacks not yet delivered;
// a later write starts the worker again.
//
//   BackgroundPngWriter& writer = BackgroundPngWriter::shared();
//   m_ticket = writer.write(image, path, true, [this](bool written) { written ? goOn() : sayItFailed(); });
//   writer.forget(m_ticket);   // in the owner's destructor
//
// Threading: every call on the engine thread; the worker touches only its
// queue and the files (never an engine object: their counts are not atomic).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Image;

class BackgroundPngWriter {
public:
    // Receives whether the file was written (a failure was logged with the path).
    using Finished = std::function<void(bool written)>;
    using Ticket = uint64_t;   // names one write; 0 names none

    static BackgroundPngWriter& shared();

    // Queues `image`'s pixels (copied) for writing as a PNG at `path`, with or without the
    // alpha channel. 0 (and no call of `finished`) when the image is empty, with a diagnostic.
    Ticket write(const Image& image, const std::string& path, bool withAlpha, Finished finished);
    // The write goes on, but its `finished` will not be called; nothing for an unknown ticket.
    void forget(Ticket ticket);
    // Whether a write to `path` is queued or running: the name is taken though no file is there yet.
    bool isPending(const std::string& path) const;
    // Calls the `finished` of the writes done since the last call, in the order they were queued.
    void deliverFinished();
    // Whether a write is queued, running, or done with its `finished` not yet called.
    bool isBusy() const;
    // Waits until no write is queued or running, at most `seconds`; whether none is.
    bool waitUntilWritten(double seconds);
    // The app ends: writes what is queued, then stops and joins the worker; the callbacks
    // not yet delivered are dropped.
    void end();

    // For tests of what happens while a write runs: called on the worker with the path just
    // before the file is encoded (a test may hold the worker there). Empty: none.
    void setBeforeWrite(std::function<void(const std::string& path)> hook);

private:
    struct Job {
        Ticket ticket = 0;
        std::string path;
        int width = 0, height = 0;
        bool premultiplied = true;
        bool withAlpha = true;
        std::vector<uint8_t> rgba;   // rows from the top
        Finished finished;           // engine thread only; emptied by `forget`
        bool written = false;        // set by the worker
    };
    using JobPtr = std::shared_ptr<Job>;

    BackgroundPngWriter() = default;
    ~BackgroundPngWriter() = delete;   // lives to the end of the process; its worker stops in `end`
    bool allWrittenLocked() const { return m_queueToWrite.empty() && !m_writing; }
    void workerLoop();

    mutable std::mutex m_mutex;          // guards everything below but m_worker and m_uLastTicket
    std::condition_variable m_changed;   // a queue or m_writing changed
    std::deque<JobPtr> m_queueToWrite;   // waiting writes, oldest first
    JobPtr m_writing;                    // the write running now; null when none
    std::deque<JobPtr> m_queueWritten;   // done, their `finished` not yet called
    bool m_bStopWorker = false;          // `end` asks the worker to stop once the queue is written
    std::function<void(const std::string&)> m_beforeWrite;
    std::thread m_worker;       // started by the first write, joined by `end`; engine thread
    Ticket m_uLastTicket = 0;   // engine thread
};

}   // namespace engine
