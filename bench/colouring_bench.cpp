// Colouring benchmarks: the region fill against one plain read pass over the
// same half-size line drawing, at the art's two sizes, and a whole fill tap
// with its mask upload.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "colouring/GameDrawFill.h"
#include "colouring/RegionFill.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

// A half-size line drawing of the given size: a target of rings in the middle,
// black lines two pixels wide with a faint fringe, on transparent paper that
// takes about three quarters of the picture.
Image* ringDrawing(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    const float cx = width / 2.0f, cy = height / 2.0f;
    const float step = width / 24.0f, outer = width * 0.3f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float distance = std::hypot(x - cx, y - cy);
            float offset = std::fmod(distance, step);
            uint8_t alpha = distance > outer + 2.0f ? 0 : offset < 2.0f ? 255 : offset < 3.0f ? 120 : 0;
            rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = alpha;
        }
    Image* image = Image::createWithRawData(rgba.data(), width, height, true);
    image->retain();
    return image;
}

struct Fixture {
    Image* line;
    Image* fill;
    explicit Fixture(benchmark::State& state) {
        int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
        line = ringDrawing(width, height);
        std::vector<uint8_t> blank(static_cast<size_t>(width) * height * 4, 0);
        fill = Image::createWithRawData(blank.data(), width, height, true);
        fill->retain();
        AutoreleasePool::shared().drain();
    }
    ~Fixture() {
        line->release();
        fill->release();
    }
};

}   // namespace

// The yardstick: every byte of the half-size line drawing read once, eight at a time.
static void BM_HalfImageReadPass(benchmark::State& state) {
    Fixture fixture(state);
    const uint8_t* bytes = fixture.line->getData();
    const size_t length = fixture.line->getDataLen();   // a multiple of 8: 4 bytes a pixel, even widths
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t i = 0; i < length; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            sum += word;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}
BENCHMARK(BM_HalfImageReadPass)->Args({384, 450})->Args({768, 900})->Unit(benchmark::kMicrosecond);

// One tap on the paper outside the rings: the largest region of the drawing.
static void BM_RegionFill(benchmark::State& state) {
    Fixture fixture(state);
    RegionFill fill;
    fill.setImages(fixture.line, fixture.fill);
    fill.setFillColor(255, 128, 0);
    int64_t pixels = 0;
    for (auto _ : state) {
        fill.floodFillNonRecursive(0, 0);
        benchmark::DoNotOptimize(fixture.fill->getData());
    }
    const ImageRect& bounds = fill.getFilledBounds();
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
        for (int x = bounds.x; x < bounds.x + bounds.width; ++x)
            pixels += fixture.fill->getData()[(static_cast<size_t>(y) * fixture.fill->getWidth() + x) * 4 + 3] == 255;
    state.counters["filled pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_RegionFill)->Args({384, 450})->Args({768, 900})->Unit(benchmark::kMicrosecond);

// Two taps in turn, on two neighbouring rings near the middle of the drawing:
// the fill, and the mask's texture updated over both rings' area, to glFinish.
static void BM_FillTapWithMaskUpload(benchmark::State& state) {
    Fixture fixture(state);
    const int width = fixture.line->getWidth(), height = fixture.line->getHeight();
    const std::filesystem::path assets = std::filesystem::temp_directory_path() / "colouring-bench-assets";
    std::filesystem::create_directories(assets / "game/img/sketch");
    fixture.line->saveToFile((assets / "game/img/sketch/1_half.png").string());
    fixture.fill->saveToFile((assets / "game/img/canvas_half.png").string());
    engine::FileUtils& files = engine::FileUtils::shared();
    std::vector<std::string> savedPaths = files.getSearchPaths();
    files.setSearchPaths({assets.string()});

    const float step = width / 24.0f;
    auto tapAt = [&](float distance) {   // the half-size pixel right of the middle, in drawing-area points
        int x = static_cast<int>(width / 2.0f + distance), y = height / 2;
        return engine::Point(x * 2 + 0.5f, (height - y) * 2 - 1.0f);
    };
    const engine::Point taps[] = {tapAt(step * 2.5f), tapAt(step * 3.5f)};
    GameDrawFill fill;
    fill.fillRegionAt(taps[1], 1, 0, 0, 255);   // makes the mask's texture
    int next = 0;
    for (auto _ : state) {
        if (!fill.fillRegionAt(taps[next], 1, 255, 128, 0)) state.SkipWithError("the tap filled nothing");
        glFinish();
        next = 1 - next;
    }
    files.setSearchPaths(savedPaths);
    std::filesystem::remove_all(assets);
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_FillTapWithMaskUpload)->Args({384, 450})->Args({768, 900})->Unit(benchmark::kMicrosecond);
