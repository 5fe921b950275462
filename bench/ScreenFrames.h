// ScreenFrames: a screen's whole frames timed the way a phone draws them, for the
// screen benchmarks (the grown-up's gate, the more-apps page).
//
// Each iteration draws `scene` whole into a render texture of the window's size at the
// screen's pixel density and waits for the renderer (glFinish). The counters are the
// frames' median and 95th percentile in milliseconds, the draw calls per frame and the
// overdraw (pixels shaded per frame over the screen's pixels).
#pragma once

#include <benchmark/benchmark.h>

namespace engine {
class Node;
}

namespace benchsupport {

void measureScreenFrames(benchmark::State& state, engine::Node* scene);

}   // namespace benchsupport
