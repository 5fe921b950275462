// Feeds arbitrary bytes to the content checker's look at a line drawing: the first two
// bytes give the drawing's size (up to 64 x 64 pixels), the rest its RGBA pixels (short
// input leaves the rest transparent), under limits that the next bytes choose. The
// findings and the region map must come out, each naming a pixel inside the drawing,
// and the map must draw; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/checker/PictureCheck.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    PictureLimits limits;
    limits.leakGap = data[2] % 9;
    limits.fingerArea = 1 + data[3] % 200;
    limits.linesMayTouchBorder = data[3] & 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 4; i < size && i - 4 < pixels.size(); ++i) pixels[i - 4] = data[i];
    engine::Image* image = engine::Image::createWithRawData(pixels.data(), width, height, true);
    RegionMap map;
    for (const Finding& finding : checkLineDrawing("fuzz.png", *image, limits, &map))
        if (finding.x >= width || finding.y >= height) std::abort();
    if (drawRegionMap(map).size() != pixels.size()) std::abort();
    engine::AutoreleasePool::shared().drain();
    return 0;
}
