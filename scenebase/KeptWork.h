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
// wait coalesce: only the newest is written.
//
// At most `kMaxPictures` pictures are kept; keeping one more drops the one
// kept longest ago. A kept file that cannot be read back as the caller's
// canvas (not a PNG, cut short, another size) is set aside ("...png.bad",
// logged with its path) and the picture starts blank; other pictures are
// never touched.
//
//   KeptWork& kept = KeptWork::shared();
//   if (Image* work = kept.restore(id, canvasWidth, canvasHeight)) drawIntoCanvas(work);
//   kept.keep(id, canvas->createImage(), canvas->createImageAtSize(thumbWidth, thumbHeight));
//   kept.waitUntilWritten(2.0);   // before the process ends
//
// Threading: every call on the engine thread; the store's worker touches only
// its queue and the files.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Image;
}

class KeptWork {
public:
    static constexpr int kMaxPictures = 24;           // pictures kept at most; the oldest goes first
    static constexpr int kThumbnailWidth = 160;       // pixels; the height keeps the canvas's shape
    static constexpr const char* kFolder = "work";    // under the writable folder

    static KeptWork& shared();

    // Queues the picture's work (and its thumbnail) for writing; neither image is kept
    // after the call (their pixels are copied). False when there is nothing to keep.
    bool keep(int pictureId, engine::Image* canvas, engine::Image* thumbnail);
    // The kept work of the picture if it is a `width` x `height` picture, autoreleased;
    // null when there is none or it was set aside. Waits for a write of it still queued.
    engine::Image* restore(int pictureId, int width, int height);
    // Whether the picture has work kept (or queued).
    bool hasWork(int pictureId) const;
    // The thumbnail of the picture's kept work, autoreleased; null when it has none.
    engine::Image* thumbnail(int pictureId);
    // Removes the picture's kept work and its thumbnail (a new page).
    void discard(int pictureId);

    // Waits until every queued write has finished, at most `seconds`; whether it did.
    bool waitUntilWritten(double seconds);
    // Whether a write is queued or running.
    bool isWriting() const;

    // The files of a picture, for the docs, tests and tools.
    std::string workPath(int pictureId) const;
    std::string thumbnailPath(int pictureId) const;

private:
    struct Job {
        int pictureId = 0;
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;            // premultiplied, rows from the top
        int thumbWidth = 0, thumbHeight = 0;
        std::vector<uint8_t> thumbRgba;       // premultiplied, rows from the top
    };

    KeptWork() = default;
    ~KeptWork() = delete;   // lives to the end of the process, its worker with it
    std::string folder() const;
    void workerLoop();
    void write(const Job& job);
    void dropOldestBeyondLimit(int keptNow);

    mutable std::mutex m_mutex;                 // guards the queue, m_iWriting and m_mapThumbnails
    std::condition_variable m_changed;          // the queue or m_iWriting changed
    std::deque<Job> m_queueJobs;                // waiting writes, oldest first, one per picture
    int m_iWriting = 0;                         // the picture being written now; 0 when none
    std::thread m_worker;                       // started on the first keep
};
