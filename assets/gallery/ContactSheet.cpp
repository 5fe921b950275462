// contact_sheet: one screen of the app in several screenshots side by side (the device
// shapes, or the languages), for review: each screenshot scaled to a common tile height
// and captioned under it, the sheet titled above them.
//
//   build/assets/contact_sheet OUT.png TILE_HEIGHT TITLE CAPTION SHOT [CAPTION SHOT ...]
//
// scripts/contact-sheets takes the screenshots and calls it once a sheet (or: cmake
// --build --preset default --target contact-sheets; docs/contact-sheets.md). The
// screenshots are scaled on the CPU, each tile pixel the average of the pixels it
// covers; the title and the captions are drawn by the engine's Label into render
// textures on a headless GL surface. Exits 1 naming the file when there is no GL, a
// screenshot does not load or the sheet cannot be written, 2 on a wrong command line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/HeadlessGLContext.h"
#include "assets/gallery/GalleryStage.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {

constexpr int kMargin = 24;          // pixels round the sheet and between the tiles
constexpr int kTitleHeight = 56;     // pixels of the title's row
constexpr int kCaptionHeight = 44;   // pixels of a caption's row under its tile
constexpr float kTitleSize = 34;     // pixels an em
constexpr float kCaptionSize = 26;
constexpr int kMaxTileHeight = 4096;   // pixels
constexpr Color3B kBackground{228, 228, 228};
constexpr Color3B kInk{40, 40, 40};
constexpr float kFrame = 1.0f / 60;

// Opaque RGBA pixels, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

Pixels filled(int width, int height, Color3B colour) {
    Pixels pixels{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 255)};
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
        pixels.rgba[i] = colour.r;
        pixels.rgba[i + 1] = colour.g;
        pixels.rgba[i + 2] = colour.b;
    }
    return pixels;
}

// The source rows (or columns) that tile row `i` covers when `step` source pixels make
// one tile pixel: [first, end), at least one.
std::pair<int, int> coveredBy(int i, double step, int limit) {
    const int first = std::min(static_cast<int>(i * step), limit - 1);
    const int end = std::clamp(static_cast<int>((i + 1) * step), first + 1, limit);
    return {first, end};
}

// The screenshot at `height` pixels, its shape kept: each pixel the average of those it covers.
Pixels scaledToHeight(const Image& shot, int height) {
    const double step = static_cast<double>(shot.getHeight()) / height;
    const int width = std::max(1, static_cast<int>(std::lround(shot.getWidth() / step)));
    Pixels tile{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    const uint8_t* source = shot.getData();
    for (int y = 0; y < height; ++y) {
        const auto [top, bottom] = coveredBy(y, step, shot.getHeight());
        for (int x = 0; x < width; ++x) {
            const auto [left, right] = coveredBy(x, step, shot.getWidth());
            uint32_t sum[4] = {};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += source[(static_cast<size_t>(sy) * shot.getWidth() + sx) * 4 + c];
            const uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
            uint8_t* pixel = &tile.rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) pixel[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return tile;
}

// The text in ink on the sheet's background, as large as the label: one pixel a point.
Pixels rendered(const std::string& text, float size) {
    Label* label = Label::create(text, "system", size);
    label->setPixelDensity(1);
    label->setColor(kInk);
    const Size& points = label->getContentSize();
    RenderTexture* target =
        RenderTexture::create(static_cast<int>(std::ceil(points.width)), static_cast<int>(std::ceil(points.height)));
    if (!target) return {};   // an empty text, or the render texture named the reason
    label->setPosition(Point(points.width / 2, points.height / 2));
    target->beginWithClear(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1);
    label->visit();
    target->end();
    Image* image = target->createImage();
    if (!image) return {};
    const uint8_t* data = image->getData();
    return {image->getWidth(), image->getHeight(), std::vector<uint8_t>(data, data + image->getDataLen())};
}

// `part` copied onto `sheet` with its top-left pixel at (x, y), cut to the sheet.
void paste(Pixels& sheet, const Pixels& part, int x, int y) {
    for (int row = 0; row < part.height; ++row) {
        if (y + row < 0 || y + row >= sheet.height) continue;
        const int first = std::max(0, -x), end = std::min(part.width, sheet.width - x);
        if (first >= end) continue;
        std::copy_n(&part.rgba[(static_cast<size_t>(row) * part.width + first) * 4], (end - first) * 4,
                    &sheet.rgba[(static_cast<size_t>(y + row) * sheet.width + x + first) * 4]);
    }
}

struct Tile {
    std::string caption;
    Pixels pixels;
};

// The tiles in a row under the title, each caption centred under its tile.
Pixels composed(const std::string& title, const std::vector<Tile>& tiles, int tileHeight) {
    int width = kMargin;
    for (const Tile& tile : tiles) width += tile.pixels.width + kMargin;
    const int tileTop = kMargin + kTitleHeight;
    Pixels sheet = filled(width, tileTop + tileHeight + kCaptionHeight + kMargin, kBackground);
    const Pixels heading = rendered(title, kTitleSize);
    paste(sheet, heading, kMargin, kMargin + (kTitleHeight - heading.height) / 2);
    int x = kMargin;
    for (const Tile& tile : tiles) {
        paste(sheet, tile.pixels, x, tileTop);
        const Pixels caption = rendered(tile.caption, kCaptionSize);
        paste(sheet, caption, x + (tile.pixels.width - caption.width) / 2,
              tileTop + tileHeight + (kCaptionHeight - caption.height) / 2);
        x += tile.pixels.width + kMargin;
    }
    return sheet;
}

// The tiles of the CAPTION SHOT pairs, or false after a line naming the screenshot that does not load.
bool readTiles(char** pairs, int count, int tileHeight, std::vector<Tile>& tiles) {
    for (int i = 0; i < count; i += 2) {
        Image* shot = Image::createWithImageFile(pairs[i + 1]);
        if (!shot) {
            std::fprintf(stderr, "contact_sheet: %s: the screenshot does not load\n", pairs[i + 1]);
            return false;
        }
        tiles.push_back({pairs[i], scaledToHeight(*shot, tileHeight)});
    }
    return true;
}

}   // namespace

int main(int argc, char** argv) {
    const int tileHeight = argc > 2 ? std::atoi(argv[2]) : 0;
    if (argc < 6 || (argc - 4) % 2 != 0 || tileHeight <= 0 || tileHeight > kMaxTileHeight) {
        std::fprintf(stderr, "usage: %s OUT.png TILE_HEIGHT(1-%d) TITLE CAPTION SHOT [CAPTION SHOT ...]\n", argv[0],
                     kMaxTileHeight);
        return 2;
    }
    const std::string out = argv[1], title = argv[3];
    // No asset root: the screenshots are named by their paths, the captions use the system font.
    std::unique_ptr<desktop::HeadlessGLContext> context = gallery::openStage("contact_sheet", 64, 64, "");
    if (!context) return 1;
    Director& director = Director::shared();

    int result = 1;
    std::vector<Tile> tiles;
    if (readTiles(argv + 4, argc - 4, tileHeight, tiles)) {
        const Pixels sheet = composed(title, tiles, tileHeight);
        std::string error;
        if (writePngFile(out, sheet.width, sheet.height, sheet.rgba.data(), true, false, error)) {
            std::printf("%s\n", out.c_str());
            result = 0;
        } else {
            std::fprintf(stderr, "contact_sheet: %s: %s\n", out.c_str(), error.c_str());
        }
    }
    director.end();
    director.mainLoop(kFrame);
    director.setGLContext(nullptr);
    return result;
}
