// The kept work at the canvas's pixel size on a 1080 x 1920 and a 540 x 960
// phone: the engine thread's cost of one keep (the pixel copies and the
// queueing; the read-back before it is the canvas benchmark's), the worker's
// encode and write of a keep, the restore (read, decode, size check) and the
// bytes a kept picture takes on disk.
//
// The canvas is the drawing area, 720 x 800 points at the design's 768 points
// across; the pixel density is the screen's width over 768: 1080 / 768 =
// 1.40625 gives 1013 x 1125 pixels, 540 / 768 = 0.703125 gives 506 x 563.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "scenebase/KeptWork.h"

using engine::Image;

namespace {

constexpr double kDesignWidth = 768;   // points across the design
constexpr double kCanvasWidthPoints = 720, kCanvasHeightPoints = 800;
constexpr int kPicture = 1;
constexpr double kWriteTimeout = 30.0;   // seconds

int pixelsOf(double points, int screenWidth) {
    return static_cast<int>(std::lround(points * screenWidth / kDesignWidth));
}

// A coloured page as a child leaves it: white paper, regions in a few colours, each ringed
// with a black line, and a black line drawn across. Two regions are filled with a crayon's
// grain (a small, fixed jitter of the colour), the others flat as the paint bucket leaves them.
// A crayon's grain: -12 to 12, fixed for each pixel.
int grainAt(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<int>((h >> 15) % 25) - 12;
}

void fill(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, int jitter) {
    auto shade = [jitter](uint8_t c) { return static_cast<uint8_t>(std::clamp(c + jitter, 0, 255)); };
    p[0] = shade(r), p[1] = shade(g), p[2] = shade(b);
}

Image* colouredPage(int width, int height) {
    struct Region {
        double x, y, radius;   // as parts of the width
        uint8_t r, g, b;
        bool grain;
    } regions[] = {{0.25, 0.2, 0.18, 230, 60, 50, true},
                   {0.7, 0.25, 0.2, 60, 140, 230, false},
                   {0.5, 0.55, 0.22, 250, 210, 40, true},
                   {0.2, 0.8, 0.15, 80, 190, 90, false},
                   {0.78, 0.78, 0.17, 170, 90, 200, false}};
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    const double lineWidth = 3.0 * width / 1013;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (const Region& region : regions) {
                double distance = std::hypot(x - region.x * width, y - region.y * height) - region.radius * width;
                if (std::abs(distance) < lineWidth) p[0] = p[1] = p[2] = 0;
                else if (distance < 0) fill(p, region.r, region.g, region.b, region.grain ? grainAt(x, y) : 0);
                else continue;
                break;
            }
            double wave = height * 0.45 + std::sin(x * 6.283 / width * 3) * height * 0.08;
            if (std::abs(y - wave) < lineWidth) p[0] = p[1] = p[2] = 0;
        }
    return Image::createWithRawData(rgba.data(), width, height, true);
}

// A fresh writable folder for the run, removed with the object; the old writable path comes back.
class ScratchWritable {
public:
    ScratchWritable() : m_strSaved(engine::FileUtils::shared().getWritablePath()) {
        char pattern[] = "/tmp/kept-work-bench-XXXXXX";
        m_strPath = mkdtemp(pattern) ? pattern : "/tmp";
        engine::FileUtils::shared().setWritablePath(m_strPath);
    }
    ~ScratchWritable() {
        KeptWork::shared().waitUntilWritten(kWriteTimeout);
        engine::FileUtils::shared().setWritablePath(m_strSaved);
        std::error_code ignored;
        std::filesystem::remove_all(m_strPath, ignored);
    }

private:
    std::string m_strSaved, m_strPath;
};

struct Canvas {
    Image* page;
    Image* thumbnail;
};

// The page and its thumbnail at the screen's size, retained by the caller.
Canvas canvasFor(int screenWidth) {
    int width = pixelsOf(kCanvasWidthPoints, screenWidth), height = pixelsOf(kCanvasHeightPoints, screenWidth);
    Canvas canvas{colouredPage(width, height),
                  colouredPage(KeptWork::kThumbnailWidth, KeptWork::kThumbnailWidth * height / width)};
    canvas.page->retain();
    canvas.thumbnail->retain();
    engine::AutoreleasePool::shared().drain();
    return canvas;
}

void release(Canvas& canvas) {
    canvas.page->release();
    canvas.thumbnail->release();
}

// Holds the worker before it moves its first write into place, so that keeps measured meanwhile
// have the cores to themselves (they coalesce into one waiting keep, as keeps in a row do).
class HeldWorker {
public:
    HeldWorker() {
        KeptWork::shared().setBeforeMoveIntoPlace([this](int) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_released.wait(lock, [this] { return m_bReleased; });
        });
    }
    ~HeldWorker() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bReleased = true;
        }
        m_released.notify_all();
        KeptWork::shared().setBeforeMoveIntoPlace({});
        KeptWork::shared().waitUntilWritten(kWriteTimeout);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_bReleased = false;
};

}   // namespace

// The engine thread's part of a keep: the two pixel copies and the queueing.
static void BM_KeptWorkKeep(benchmark::State& state) {
    ScratchWritable writable;
    Canvas canvas = canvasFor(static_cast<int>(state.range(0)));
    {
        HeldWorker held;
        for (auto _ : state) benchmark::DoNotOptimize(KeptWork::shared().keep(kPicture, canvas.page, canvas.thumbnail));
    }
    release(canvas);
}
BENCHMARK(BM_KeptWorkKeep)->ArgName("screen")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

// A keep until written: the worker's encode of both files, their writes and the moves into place.
static void BM_KeptWorkWrite(benchmark::State& state) {
    ScratchWritable writable;
    Canvas canvas = canvasFor(static_cast<int>(state.range(0)));
    KeptWork& kept = KeptWork::shared();
    for (auto _ : state) {
        kept.keep(kPicture, canvas.page, canvas.thumbnail);
        if (!kept.waitUntilWritten(kWriteTimeout)) state.SkipWithError("the write did not finish");
    }
    std::error_code error;
    auto bytes = std::filesystem::file_size(kept.workPath(kPicture), error) +
                 std::filesystem::file_size(kept.thumbnailPath(kPicture), error);
    if (error) state.SkipWithError(("no kept files: " + error.message()).c_str());
    state.counters["bytes_on_disk"] = static_cast<double>(bytes);
    release(canvas);
}
BENCHMARK(BM_KeptWorkWrite)->ArgName("screen")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();

// A restore from the file: read, decode and size check, the image made.
static void BM_KeptWorkRestore(benchmark::State& state) {
    ScratchWritable writable;
    Canvas canvas = canvasFor(static_cast<int>(state.range(0)));
    KeptWork& kept = KeptWork::shared();
    kept.keep(kPicture, canvas.page, canvas.thumbnail);
    kept.waitUntilWritten(kWriteTimeout);
    for (auto _ : state) {
        if (!kept.restore(kPicture, canvas.page->getWidth(), canvas.page->getHeight()))
            state.SkipWithError("the kept work did not come back");
        engine::AutoreleasePool::shared().drain();
    }
    release(canvas);
}
BENCHMARK(BM_KeptWorkRestore)->ArgName("screen")->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);
