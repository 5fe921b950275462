// Masking benchmarks: what a screen pays per frame for its clipping nodes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefArray.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "framework/VelaClipLayer.h"
#include "framework/VelaMaskSprite.h"

using namespace engine;

namespace {
// A 64 x 64 round mask: opaque inside the circle, clear outside, premultiplied white.
Texture2D* circleTexture() {
    constexpr int kSide = 64;
    Image* image = Image::createWithRawData(nullptr, kSide, kSide, true);
    uint8_t* pixel = image->getData();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x, pixel += 4) {
            float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = dx * dx + dy * dy < kSide * kSide / 4.0f ? 255 : 0;
        }
    return Texture2D::createWithImage(image);
}

// A running scene holding `count` mask sprites of one size, each over a coloured layer.
Scene* maskedScene(int count, bool composited) {
    Scene* scene = Scene::create();
    Texture2D* circle = circleTexture();
    for (int i = 0; i < count; ++i) {
        VelaMaskSprite* mask = VelaMaskSprite::createWithTexture(circle);
        mask->setPosition(32.0f + (i % 8) * 70, 32.0f + (i / 8) * 70);
        if (composited) {
            mask->setUseStencilMask(false);
            mask->setUseMask(true);
        }
        mask->addChild(LayerColor::create(Color4B{255, 120, 0, 255}, 64, 64));
        scene->addChild(mask);
    }
    Director::shared().runWithScene(scene);
    Director::shared().mainLoop(1.0f / 60);
    return scene;
}

void endScene() {
    Director::shared().end();
    Director::shared().mainLoop(1.0f / 60);
}
}   // namespace

// One frame of a screen whose layout sits in a clip layer, as every VelaScene layout does.
static void BM_ClipLayerFrame(benchmark::State& state) {
    VelaClipLayer* clip = VelaClipLayer::create();
    clip->retain();
    for (int i = 0; i < state.range(0); ++i)
        clip->addChild(LayerColor::create(Color4B{static_cast<uint8_t>(i * 16), 80, 200, 255}, 40, 40));
    for (auto _ : state) {
        Director::shared().drawFrame(clip);
        glFinish();
    }
    clip->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_ClipLayerFrame)->Arg(16)->Unit(benchmark::kMicrosecond);

// One frame of `count` equal mask sprites; the counter says how many render textures the
// scene's pool holds (the bar: one for any number of compositing sprites, none with the stencil).
static void BM_MaskSpritesFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool composited = state.range(1) != 0;
    Scene* scene = maskedScene(count, composited);
    for (auto _ : state) {
        Director::shared().drawFrame(scene);
        glFinish();
    }
    auto* pool = dynamic_cast<RefArray*>(scene->getUserObject(VelaMaskSprite::kRenderTexturePoolKey));
    state.counters["pooled_textures"] = pool ? static_cast<double>(pool->count()) : 0;
    endScene();
}
BENCHMARK(BM_MaskSpritesFrame)
    ->ArgNames({"sprites", "composited"})
    ->Args({16, 0})
    ->Args({16, 1})
    ->Unit(benchmark::kMicrosecond);
