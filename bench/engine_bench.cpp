// Engine benchmarks: the per-frame costs of drawing brush strokes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {

Texture2D* brushTexture() {
    static Texture2D* texture = [] {
        Image* image = Image::createWithRawData(nullptr, 40, 40, true);
        for (size_t i = 0; i < image->getDataLen(); ++i) image->getData()[i] = 200;
        Texture2D* t = Texture2D::createWithImage(image);
        t->retain();
        return t;
    }();
    return texture;
}
}   // namespace

// One stroke segment: a batch of brush dabs drawn into a canvas-sized render texture.
static void BM_BrushSegmentIntoCanvas(benchmark::State& state) {
    const int dabs = static_cast<int>(state.range(0));
    RenderTexture* canvas = RenderTexture::create(768, 1024);
    canvas->retain();
    for (auto _ : state) {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(brushTexture(), 29);
        for (int i = 0; i < dabs; ++i) {
            Sprite* dab = Sprite::createWithTexture(brushTexture());
            // Neighbouring dabs lie 4 and 2 points apart while the brush is 40 pixels wide, so
            // they overlap heavily. With 64 dabs the last one sits at (352, 326), still inside the
            // canvas.
            dab->setPosition(100.0f + i * 4.0f, 200.0f + i * 2.0f);
            batch->addChild(dab);
        }
        canvas->begin();
        batch->visit();
        canvas->end();
        // GL only queues commands; waiting here puts the drawing itself inside the measured time.
        glFinish();
        // Frees this iteration's batch and sprites, which would otherwise pile up over the run.
        // The canvas stays because it is retained.
        AutoreleasePool::shared().drain();
    }
    canvas->release();
    state.SetItemsProcessed(state.iterations() * dabs);
}
BENCHMARK(BM_BrushSegmentIntoCanvas)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

// Reading the whole canvas back, as saving a picture does.
static void BM_CanvasReadBack(benchmark::State& state) {
    RenderTexture* canvas = RenderTexture::create(768, 1024);
    canvas->retain();
    for (auto _ : state) {
        // Using the result keeps the call from being optimised away, and the drain after it stops
        // full-canvas images from gathering in memory.
        benchmark::DoNotOptimize(canvas->createImage());
        AutoreleasePool::shared().drain();
    }
    canvas->release();
}
BENCHMARK(BM_CanvasReadBack)->Unit(benchmark::kMillisecond);

// A region fill rewrites part of a canvas-sized mask: the changed square only
// (side = range), against the whole 768 x 1024 mask (side 0).
static void BM_MaskUpdate(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Image* whole = Image::createWithRawData(nullptr, 768, 1024, true);
    Texture2D* mask = Texture2D::createWithImage(whole);
    mask->retain();
    Image* patch = side > 0 ? Image::createWithRawData(nullptr, side, side, true) : whole;
    patch->retain();
    for (auto _ : state) {
        if (side > 0) mask->updateWithImage(patch, 100, 200);
        else mask->updateWithImage(patch);
        glFinish();
    }
    size_t bytes = static_cast<size_t>(patch->getWidth()) * patch->getHeight() * 4;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    patch->release();
    mask->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_MaskUpdate)->Arg(0)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
