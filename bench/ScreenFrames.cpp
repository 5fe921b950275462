#include "ScreenFrames.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"

namespace benchsupport {

namespace {
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}
}   // namespace

void measureScreenFrames(benchmark::State& state, engine::Node* scene) {
    using namespace engine;
    const Size window = Director::shared().getWinSize();
    RenderTexture* target =
        RenderTexture::createAtScreenDensity(static_cast<int>(window.width), static_cast<int>(window.height));
    target->retain();
    std::vector<double> frames;
    const stats::FrameCounters before = stats::currentFrame();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        target->beginWithClear(0, 0, 0, 1);
        scene->visit();
        target->end();
        glFinish();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const stats::FrameCounters& after = stats::currentFrame();
    const double count = static_cast<double>(frames.size());
    const double screenPixels =
        static_cast<double>(target->getTexture()->getPixelsWide()) * target->getTexture()->getPixelsHigh();
    state.counters["frame_median_ms"] = percentile(frames, 0.5);
    state.counters["frame_p95_ms"] = percentile(frames, 0.95);
    state.counters["draw_calls"] = static_cast<double>(after.drawCalls - before.drawCalls) / count;
    state.counters["overdraw"] = static_cast<double>(after.pixelsShaded - before.pixelsShaded) / count / screenPixels;
    target->release();
}

}   // namespace benchsupport
