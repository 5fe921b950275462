// KeptWork: the child's colouring kept between visits, one picture each.
//
// The canvas keeps its work in progress here under the picture's menu id,
// and finds it again when the same picture is opened; the picture menu marks
// the pictures that have some with a small thumbnail. Files live in the
// writable folder's "work/" folder (docs/kept-work.md):
//   work/picture-<id>.png        the canvas, every pixel as it was drawn
//   work/picture-<id>-thumb.png  the thumbnail the menu shows
// A keep reads nothing back itself: the caller hands over pixels it read back
// on the engine thread, and a worker thread of this store encodes and writes
// them, beside the file and renamed into place, so a killed process leaves the
// previous copy or the new one, never a broken one. A failed write keeps the
// previous copy and logs the file and the reason. Keeps of one picture that
// wait coalesce: only the newest is written. Until its write has finished, a
// keep answers `restore`, `thumbnail` and `hasWork` from its own pixels.
//
// At most `kMaxPictures` pictures are kept; after a write, the pictures beyond
// that are dropped, the one whose file changed longest ago first (never the
// one just written). A kept file that cannot be read back as the caller's
// canvas (not a PNG, cut short, another size, empty, not a file) is set aside
// ("...png.bad", logged with its path) and the picture starts blank; other
// pictures are never touched.
//
//   KeptWork& kept = KeptWork::shared();
//   if (Image* work = kept.restore(id, canvasWidth, canvasHeight)) drawIntoCanvas(work);
//   kept.keep(id, canvas->createImage(), canvas->createImageAtSize(thumbWidth, thumbHeight));
//   kept.waitUntilWritten(2.0);   // before the process ends
//   kept.end();                   // as the app ends: what is queued is written, the worker joined
//
// Threading: every call on the engine thread; the store's worker touches only
// its queue and the files (never an engine object: their counts are not atomic).
// The worker starts with the first keep and stops in `end`; a keep after that
// starts it again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Image;
}

class KeptWork {
public:
    static constexpr int kMaxPictures = 24;          // pictures kept at most; the oldest goes first
    static constexpr int kThumbnailWidth = 160;      // pixels; the height keeps the canvas's shape
    static constexpr const char* kFolder = "work";   // under the writable folder

    static KeptWork& shared();

    // Queues the picture's work (and its thumbnail) for writing; neither image is kept
    // after the call (their pixels are copied). False when there is nothing to keep.
    bool keep(int pictureId, engine::Image* canvas, engine::Image* thumbnail);
    // The kept work of the picture if it is a `width` x `height` picture, autoreleased;
    // null when there is none or it was set aside. A keep not yet written answers with
    // its own pixels, without reading the file.
    engine::Image* restore(int pictureId, int width, int height);
    // Whether the picture has work kept (or queued).
    bool hasWork(int pictureId) const;
    // The thumbnail of the picture's kept work, autoreleased; null when it has none.
    engine::Image* thumbnail(int pictureId);
    // Removes the picture's kept work and its thumbnail (a new page); a write of it
    // running meanwhile leaves nothing behind either.
    void discard(int pictureId);

    // Waits until every queued write has finished, at most `seconds`; whether it did.
    bool waitUntilWritten(double seconds);
    // Whether a write is queued or running.
    bool isWriting() const;
    // The app ends: writes what is queued, then stops and joins the worker (none left running).
    void end();
    // Whether the worker thread runs: from the first keep until `end`.
    bool hasWorker() const { return m_worker.joinable(); }

    // The files of a picture, for the docs, tests and tools.
    std::string workPath(int pictureId) const;
    std::string thumbnailPath(int pictureId) const;

    // For tests of the races with a running write: called on the worker with the picture's
    // id once its files are encoded, just before they are moved into place. Empty: none.
    void setBeforeMoveIntoPlace(std::function<void(int pictureId)> hook);

private:
    struct Pixels {
        int width = 0, height = 0;
        bool premultiplied = true;
        std::vector<uint8_t> rgba;   // rows from the top
    };
    struct KeptFile {
        std::string path;   // resolved on the engine thread: the worker reads no file utilities
        Pixels pixels;
    };
    struct Job {
        int pictureId = 0;
        unsigned discards = 0;   // the picture's discards when it was kept
        std::string folder;
        KeptFile work, thumbnail;
    };
    using JobPtr = std::shared_ptr<const Job>;

    KeptWork() = default;
    ~KeptWork() = delete;   // lives to the end of the process; its worker stops in `end`
    std::string folder() const;
    static Pixels copyPixels(const engine::Image* image);
    static engine::Image* imageOf(const Pixels& pixels);
    JobPtr newestJobLocked(int pictureId) const;
    unsigned discardsLocked(int pictureId) const;
    bool allWrittenLocked() const { return m_queueJobs.empty() && !m_writing; }
    void setAside(int pictureId, const std::string& reason);

    void workerLoop();
    void write(const Job& job);
    static bool writeBeside(const Job& job, std::string& reason);
    static void removePartials(const Job& job);
    bool moveIntoPlace(const Job& job);
    void dropOldestBeyondLimit(const Job& written);

    mutable std::mutex m_mutex;              // guards everything below
    std::condition_variable m_changed;       // the queue or m_writing changed
    std::deque<JobPtr> m_queueJobs;          // waiting writes, oldest first, one per picture
    JobPtr m_writing;                        // the write running now; null when none
    std::map<int, unsigned> m_mapDiscards;   // discards of each picture, checked before a move into place
    std::thread m_worker;                    // started by the first keep, joined by `end`; engine thread
    bool m_bStopWorker = false;              // `end` asks the worker to stop once the queue is written
    std::function<void(int)> m_beforeMoveIntoPlace;
};
