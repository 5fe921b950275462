// Headless frames: what the resident memory does over many presented frames.
//
// A scene fills a 540 x 960 headless surface, as the launcher's scripted runs
// do, and the director draws and presents frame after frame. The counter
// "rss_growth_kb" is the resident-set growth over the run: a headless frame
// must end the way a real present does, so 6,000 frames hold the memory of 60.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/HeadlessGLContext.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {
constexpr int kSurfaceWidth = 540;
constexpr int kSurfaceHeight = 960;

long residentKilobytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The phone-sized surface, made once and kept: closing an EGL display would close
// it for the benchmark program's own context too.
GLContext* phoneSurface() {
    static GLContext* surface = [] {
        std::string error;
        auto context = desktop::HeadlessGLContext::create(kSurfaceWidth, kSurfaceHeight, &error);
        if (!context) std::fprintf(stderr, "frames_bench: %s\n", error.c_str());
        return context.release();
    }();
    return surface;
}

Scene* filledScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{240, 200, 120, 255}));
    Image* image = Image::createWithRawData(nullptr, 64, 64, true);
    for (size_t i = 0; i < image->getDataLen(); ++i) image->getData()[i] = static_cast<uint8_t>(i * 7);
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(image));
    sprite->setPosition(kSurfaceWidth / 2.0f, kSurfaceHeight / 2.0f);
    sprite->setScale(6);
    scene->addChild(sprite);
    return scene;
}
}   // namespace

static void BM_HeadlessFramesResidentGrowth(benchmark::State& state) {
    Director& director = Director::shared();
    GLContext* outer = director.getGLContext();
    GLContext* surface = phoneSurface();
    if (!surface || !surface->makeCurrent()) {
        state.SkipWithError("no 540 x 960 headless surface");
        return;
    }
    director.setGLContext(surface);
    director.setGLDefaultValues();
    director.setDesignResolutionSize(kSurfaceWidth, kSurfaceHeight, ResolutionPolicy::FixedWidth);
    director.setProjection2D();
    director.runWithScene(filledScene());
    const int64_t frames = state.range(0);
    for (int warmUp = 0; warmUp < 30; ++warmUp) director.mainLoop(1.0f / 60);

    long before = residentKilobytes();
    for (auto _ : state)
        for (int64_t frame = 0; frame < frames; ++frame) director.mainLoop(1.0f / 60);
    state.counters["rss_growth_kb"] = static_cast<double>(residentKilobytes() - before);
    state.counters["frames"] = static_cast<double>(frames);

    director.end();
    director.mainLoop(1.0f / 60);
    director.setDesignResolutionSize(0, 0, ResolutionPolicy::None);
    if (outer) outer->makeCurrent();
    director.setGLContext(outer);
    director.setGLDefaultValues();
}
BENCHMARK(BM_HeadlessFramesResidentGrowth)->Arg(60)->Arg(6000)->Iterations(1)->Unit(benchmark::kMillisecond);
