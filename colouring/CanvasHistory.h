// CanvasHistory: the canvas's undo snapshots and what undo took, kept on the GPU.
//
// Each snapshot is a render texture of the canvas's size and pixel density,
// filled by drawing the canvas's texture into it (no blending, pixel for
// pixel), so taking one never waits for the canvas's drawing to finish the
// way a read-back does. At most `limit` snapshots are kept, oldest first; at
// the limit the oldest one's texture takes the new picture, so the history
// never holds more than `limit` textures of the canvas's bytes. Undo moves
// the newest to the redo list, redo moves it back; the caller draws the
// snapshot they return into the canvas (`copyPixels`).
//
// Lost contexts: the snapshots are render textures, so a lost context the
// app was warned of (GLObjectRegistry::keepContents) gives every one back
// with its pixels. Without that warning they come back empty; for that
// case `keepNewestInMemory` reads the newest snapshot back once the child
// pauses, and `newestInMemory` is the last one read (it may be older than
// the newest when the child drew since). `restartFrom` then starts the
// history again from the picture drawn back.
//
//   CanvasHistory history(6);
//   history.push(canvas);                       // after every operation
//   if (RenderTexture* before = history.undo()) CanvasHistory::copyPixels(before, canvas);
//
// Threading: engine thread; every call but the counts needs the GL context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace engine {
class Image;
class RenderTexture;
}   // namespace engine

class CanvasHistory {
public:
    explicit CanvasHistory(int limit) : m_iLimit(limit) {}
    ~CanvasHistory();
    CanvasHistory(const CanvasHistory&) = delete;
    CanvasHistory& operator=(const CanvasHistory&) = delete;

    // Copies the canvas into a new newest snapshot on the GPU, the oldest going beyond the
    // limit. False (the render texture said why) when no snapshot could be made.
    bool push(engine::RenderTexture* canvas);
    // The snapshot before the newest, the newest moving to the redo list; the only one when
    // there is one (it stays); null when there is none.
    engine::RenderTexture* undo();
    // What the last undo took, back as the newest; null when there is nothing to redo.
    engine::RenderTexture* redo();
    // Forgets the newest snapshot (a tap taken back) and gives the one before; null, and
    // nothing forgotten, when there are fewer than two.
    engine::RenderTexture* dropNewest();
    engine::RenderTexture* newest() const;
    void clearRedo();
    // Forgets everything and takes the canvas as the only snapshot.
    void restartFrom(engine::RenderTexture* canvas);

    size_t size() const { return m_dequeSnapshots.size(); }
    size_t redoSize() const { return m_dequeRedo.size(); }
    // The bytes the history holds: every snapshot's pixels and the copy in memory.
    size_t bytes() const;

    // Reads the newest snapshot into memory unless it is there already.
    void keepNewestInMemory();
    // Whether the copy in memory is the newest snapshot's.
    bool isNewestInMemory() const;
    // The last snapshot read into memory (retained by the history); null before the first.
    engine::Image* newestInMemory() const { return m_pInMemory; }

    // Draws `from` over the whole of `to`, replacing its pixels (both of one size and density).
    static void copyPixels(engine::RenderTexture* from, engine::RenderTexture* to);

private:
    struct Snapshot {
        engine::RenderTexture* texture;   // retained
        uint64_t serial;                  // which push made the picture it holds
    };
    // A texture for a new snapshot: the oldest one's at the limit, else a new one.
    engine::RenderTexture* textureForNewSnapshot(engine::RenderTexture* canvas);
    static void release(std::deque<Snapshot>& snapshots);

    int m_iLimit;
    std::deque<Snapshot> m_dequeSnapshots;   // oldest first, at most m_iLimit
    std::deque<Snapshot> m_dequeRedo;        // what undo took, the next redo last
    uint64_t m_uNextSerial = 1;              // the serial of the next push
    engine::Image* m_pInMemory = nullptr;    // retained; the last snapshot read back; null before the first
    uint64_t m_uInMemorySerial = 0;          // the serial of m_pInMemory; 0: none
};
