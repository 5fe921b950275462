// FrameAllocations: counts heap allocations made on the engine thread while
// a small scene runs frame after frame.
//
// Linking FrameAllocations.cpp replaces the global operator new of the whole
// program with one that counts, so only the programs that measure link it
// (the frame-allocation test and the runtime benchmark). Counting is off
// until a `Counting` scope opens, and counts only the thread that opened it:
// the texture decoder and the GL driver's own threads are not the engine's.
//
// The steady scene is what a screen of the app does while nobody touches it:
// a colour layer, shapes and sprites drawn, a button waiting, actions moving and repeating, a timer and
// a per-frame update ticking. Its button covers the points (26, 26) to (34, 34).
//
//   testsupport::SteadyScene::start();
//   testsupport::SteadyScene::frames(10);                 // warm up: lists reach their sizes
//   size_t n = testsupport::allocationsDuring([] { testsupport::SteadyScene::frames(60); });
#pragma once

#include <cstddef>
#include <functional>

namespace testsupport {

// Heap allocations made by the calling thread while `work` runs.
size_t allocationsDuring(const std::function<void()>& work);

class SteadyScene {
public:
    // Runs a fresh steady scene in the director (replacing the running one).
    static void start();
    // Steps the director's main loop, 1/60 s a frame.
    static void frames(int count);
    // Ends the director's loop: the scene exits and goes.
    static void stop();
};

}   // namespace testsupport
