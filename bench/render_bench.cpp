// Render benchmarks: a screen of 200 sprites of one texture, drawn headless into
// a 540 x 960 target, batched and unbatched side by side in the same run.
//
// Each iteration is one frame: clear, visit, end the pass and glFinish, so the
// time includes the CPU renderer's work and not only the submission (run with
// LP_NUM_THREADS=2 for the renderer threads of a small phone). The counters
// come from the engine's frame statistics: draw calls, quads and pixels shaded
// per frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace {
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kSprites = 200;

// A 64 x 64 disc with a soft edge, premultiplied, as a sticker would be.
engine::Texture2D* makeDiscTexture() {
    constexpr int kSide = 64;
    engine::Image* image = engine::Image::createWithRawData(nullptr, kSide, kSide, true);
    uint8_t* p = image->getData();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x, p += 4) {
            float dx = x - kSide / 2 + 0.5f, dy = y - kSide / 2 + 0.5f;
            float inside = 1 - (dx * dx + dy * dy) / (kSide * kSide / 4.0f);
            auto alpha = static_cast<uint8_t>(inside <= 0 ? 0 : inside >= 0.25f ? 255 : inside * 4 * 255);
            p[0] = static_cast<uint8_t>(alpha * (x * 4) / 255);
            p[1] = static_cast<uint8_t>(alpha * (y * 4) / 255);
            p[2] = static_cast<uint8_t>(alpha / 2);
            p[3] = alpha;
        }
    return engine::Texture2D::createWithImage(image);
}

// 200 sprites of one texture over the whole target, turned and scaled.
engine::Node* makeScene() {
    engine::Texture2D* texture = makeDiscTexture();
    engine::Node* root = engine::Node::create();
    for (int i = 0; i < kSprites; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(static_cast<float>(i * 37 % kWidth), static_cast<float>(i * 89 % kHeight));
        sprite->setRotation(static_cast<float>(i * 23 % 360));
        sprite->setScale(0.75f + static_cast<float>(i % 4) * 0.25f);
        root->addChild(sprite);
    }
    return root;
}

void drawFrame(engine::RenderTexture* target, engine::Node* scene) {
    target->beginWithClear(1, 1, 1, 1);
    scene->visit();
    target->end();
    glFinish();
}

// range(0): 1 batched, 0 every draw by itself (the engine before batching).
void BM_TwoHundredSprites(benchmark::State& state) {
    bool batched = state.range(0) != 0;
    engine::RenderTexture* target = engine::RenderTexture::create(kWidth, kHeight);
    engine::Node* scene = makeScene();
    target->retain();
    scene->retain();
    engine::AutoreleasePool::shared().drain();
    engine::setBatchingEnabled(batched);
    drawFrame(target, scene);   // warm up: buffers and lists reach their sizes

    engine::stats::FrameCounters before = engine::stats::currentFrame();
    for (auto _ : state) drawFrame(target, scene);
    const engine::stats::FrameCounters& after = engine::stats::currentFrame();

    auto perFrame = [&](uint64_t total) {
        return benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
    };
    state.counters["draw calls per frame"] = perFrame(after.drawCalls - before.drawCalls);
    state.counters["quads per frame"] = perFrame(after.quads - before.quads);
    state.counters["pixels shaded per frame"] = perFrame(after.pixelsShaded - before.pixelsShaded);
    state.SetLabel(batched ? "batched" : "unbatched");

    engine::setBatchingEnabled(true);
    scene->release();
    target->release();
    engine::stats::endFrame();
}
BENCHMARK(BM_TwoHundredSprites)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}   // namespace
