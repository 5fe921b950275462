// Particle benchmarks: the per-frame cost of a full emitter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {

// A 16 x 16 soft-edged white dot, premultiplied.
Texture2D* dotTexture() {
    constexpr int kSide = 16;
    Image* image = Image::createWithRawData(nullptr, kSide, kSide, true);
    uint8_t* pixel = image->getData();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x, pixel += 4) {
            float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            float coverage = std::max(0.0f, 1 - (dx * dx + dy * dy));
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = static_cast<uint8_t>(coverage * 255);
        }
    return Texture2D::createWithImage(image);
}
}   // namespace

// One frame of a burst kept full: step 500 live particles, then draw them into a screen-sized target.
static void BM_UpdateAndDrawParticles(benchmark::State& state) {
    const auto count = static_cast<unsigned>(state.range(0));
    RenderTexture* screen = RenderTexture::create(768, 1024);
    screen->retain();
    ParticleSystem* burst = ParticleSystem::create(count);
    burst->retain();
    burst->setTexture(dotTexture());
    // A fixed seed gives each run the same random sequence, so timings can be compared.
    burst->setSeed(1);
    burst->setLife(3);
    burst->setLifeVar(1);
    // With a mean life of 3 seconds, about 167 of 500 particles die per second, while up to 500
    // can be emitted.
    burst->setEmissionRate(static_cast<float>(count));   // refills what dies
    burst->setSpeed(120);
    burst->setSpeedVar(40);
    burst->setAngle(90);
    burst->setAngleVar(60);
    burst->setGravity({0, -60});
    burst->setStartSize(24);
    burst->setStartSizeVar(8);
    burst->setEndSize(4);
    burst->setStartSpinVar(180);
    burst->setStartColor({1, 0.6f, 0.2f, 1});
    burst->setStartColorVar({0, 0.4f, 0.2f, 0});
    burst->setEndColor({1, 1, 1, 0});
    burst->setPosition(384, 300);
    while (burst->getParticleCount() < count) burst->update(1.0f / 60);

    // The burst is already full here. Filling takes about 60 steps, at some 8.3 new particles
    // each, and is left out of the timing.
    for (auto _ : state) {
        // The step is fixed, not measured, so the simulation advances equally however slow the
        // machine is.
        burst->update(1.0f / 60);
        screen->beginWithClear(0, 0, 0, 0);
        burst->visit();
        screen->end();
        glFinish();
    }
    // The pool is drained last, after both retained objects have been let go, so anything still
    // waiting in it is freed before the next benchmark.
    burst->release();
    screen->release();
    AutoreleasePool::shared().drain();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateAndDrawParticles)->Arg(500)->Unit(benchmark::kMicrosecond);
