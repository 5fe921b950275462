// The region fill against a peer: the project's fill (colouring/RegionFill) and
// OpenCV's floodFill on the same regions of the content pack's half-size line
// drawings, at 1x, 2x and 4x their size (each pixel repeated), the filled pixels
// compared. OpenCV is this program's alone, never the app's.
//
// Each iteration taps every seed of every drawing once. The project's fill
// writes the tool colour into an RGBA fill image, as the canvas's tap does;
// OpenCV gets its cheapest form of the same question, the drawing's fillable
// pixels as one byte each (made before the timing, as the project's fill makes
// its marks once a drawing), filled in place 4-connected with no tolerance,
// each tap swapping the region between the values 1 and 2.
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "colouring/RegionFill.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

constexpr int kDrawings = 11;     // game/img/sketch/1_half.png ... 11_half.png
constexpr int kSeedsAcross = 4;   // seeds on a 4 x 4 grid of each drawing, the fillable ones
constexpr int kScales[] = {1, 2, 4};

struct Drawing {
    std::string file;
    Image* line = nullptr;   // retained: the drawing at the scale
    Image* fill = nullptr;   // retained: the project's fill image
    cv::Mat fillable;        // one byte a pixel: 1 fillable, 0 a wall
    std::vector<cv::Point> seeds;
};

// The drawing with each pixel repeated scale x scale times.
Image* scaled(const Image* image, int scale) {
    const int width = image->getWidth() * scale, height = image->getHeight() * scale;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    image->getData()[(static_cast<size_t>(y / scale) * image->getWidth() + x / scale) * 4 + c];
    return Image::createWithRawData(rgba.data(), width, height, image->isPremultipliedAlpha());
}

// The pack's drawings at one scale, or an empty list with the first file that failed in `error`.
std::vector<Drawing> loadDrawings(int scale, std::string& error) {
    FileUtils::shared().setSearchPaths({CONTENT_PACK_DIR});
    std::vector<Drawing> drawings;
    for (int id = 1; id <= kDrawings; ++id) {
        Drawing drawing;
        drawing.file = "game/img/sketch/" + std::to_string(id) + "_half.png";
        Image* source = Image::createWithImageFile(drawing.file);
        if (!source) {
            error = drawing.file + ": cannot be read";
            return {};
        }
        drawing.line = scaled(source, scale);
        drawing.line->retain();
        const int width = drawing.line->getWidth(), height = drawing.line->getHeight();
        std::vector<uint8_t> blank(static_cast<size_t>(width) * height * 4, 0);
        drawing.fill = Image::createWithRawData(blank.data(), width, height, true);
        drawing.fill->retain();
        drawing.fillable = cv::Mat(height, width, CV_8UC1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                drawing.fillable.at<uint8_t>(y, x) =
                    RegionFill::isFillablePixel(drawing.line->getData() + (static_cast<size_t>(y) * width + x) * 4);
        for (int j = 0; j < kSeedsAcross; ++j)
            for (int i = 0; i < kSeedsAcross; ++i) {
                cv::Point seed((2 * i + 1) * width / (2 * kSeedsAcross), (2 * j + 1) * height / (2 * kSeedsAcross));
                if (drawing.fillable.at<uint8_t>(seed)) drawing.seeds.push_back(seed);
            }
        drawings.push_back(drawing);
    }
    AutoreleasePool::shared().drain();
    return drawings;
}

void release(std::vector<Drawing>& drawings) {
    for (Drawing& drawing : drawings) {
        drawing.line->release();
        drawing.fill->release();
    }
}

// Pixels where the project's fill and OpenCV's disagree over every seed, and their count of filled pixels.
int64_t differingPixels(std::vector<Drawing>& drawings, int64_t& filledPixels, std::string& first) {
    int64_t differing = 0;
    filledPixels = 0;
    RegionFill fill;
    for (Drawing& drawing : drawings) {
        for (const cv::Point& seed : drawing.seeds) {
            std::fill_n(drawing.fill->getData(), drawing.fill->getDataLen(), 0);
            fill.setImages(drawing.line, drawing.fill);
            fill.setFillColor(255, 0, 0);
            fill.floodFillNonRecursive(seed.x, seed.y);
            cv::Mat peer = drawing.fillable.clone();
            cv::floodFill(peer, seed, cv::Scalar(2), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
            for (int y = 0; y < peer.rows; ++y)
                for (int x = 0; x < peer.cols; ++x) {
                    bool ours = drawing.fill->getData()[(static_cast<size_t>(y) * peer.cols + x) * 4 + 3] == 255;
                    bool theirs = peer.at<uint8_t>(y, x) == 2;
                    filledPixels += ours;
                    if (ours == theirs) continue;
                    if (differing++ == 0)
                        first = drawing.file + ", seed (" + std::to_string(seed.x) + ", " + std::to_string(seed.y) +
                                "), pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
        }
    }
    return differing;
}

// The project's fill: every seed of every drawing tapped once an iteration.
void BM_PackRegionFill(benchmark::State& state) {
    std::string error;
    std::vector<Drawing> drawings = loadDrawings(static_cast<int>(state.range(0)), error);
    if (drawings.empty()) return state.SkipWithError(error.c_str());
    int64_t filledPixels = 0;
    std::string first;
    int64_t differing = differingPixels(drawings, filledPixels, first);
    std::vector<RegionFill> fills(drawings.size());
    for (size_t i = 0; i < drawings.size(); ++i) fills[i].setImages(drawings[i].line, drawings[i].fill);
    for (auto _ : state) {
        for (size_t i = 0; i < drawings.size(); ++i) {
            for (const cv::Point& seed : drawings[i].seeds) {
                fills[i].setImages(drawings[i].line, drawings[i].fill);   // as the canvas gives them each tap
                fills[i].floodFillNonRecursive(seed.x, seed.y);
            }
        }
        benchmark::DoNotOptimize(drawings[0].fill->getData());
    }
    state.counters["filled_pixels"] = static_cast<double>(filledPixels);
    state.counters["differing_pixels"] = static_cast<double>(differing);
    if (differing) std::fprintf(stderr, "fill_peer_bench: the fills differ first at %s\n", first.c_str());
    release(drawings);
}
BENCHMARK(BM_PackRegionFill)
    ->ArgName("scale")
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Arg(kScales[2])
    ->Unit(benchmark::kMicrosecond);

// OpenCV's floodFill over the same seeds, each tap swapping its region between 1 and 2.
void BM_OpenCVFloodFill(benchmark::State& state) {
    std::string error;
    std::vector<Drawing> drawings = loadDrawings(static_cast<int>(state.range(0)), error);
    if (drawings.empty()) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        for (Drawing& drawing : drawings)
            for (const cv::Point& seed : drawing.seeds) {
                const uint8_t before = drawing.fillable.at<uint8_t>(seed);
                cv::floodFill(drawing.fillable, seed, cv::Scalar(before == 1 ? 2 : 1), nullptr, cv::Scalar(0),
                              cv::Scalar(0), 4);
            }
        benchmark::DoNotOptimize(drawings[0].fillable.data);
    }
    release(drawings);
}
BENCHMARK(BM_OpenCVFloodFill)
    ->ArgName("scale")
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Arg(kScales[2])
    ->Unit(benchmark::kMicrosecond);

}   // namespace
