// Feeds arbitrary bytes to the kept work's restore as a picture's kept file:
// read, decoded, checked against the canvas's size and set aside when bad;
// first at a fixed canvas size, then (the file laid again) at the size of the
// PNG when it decodes, so the accepted path is reached too. Each input also
// stands as the thumbnail. It must answer pixels of the asked size or null,
// never crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "scenebase/KeptWork.h"

namespace {

constexpr int kPicture = 1;
constexpr int kCanvasWidth = 16, kCanvasHeight = 12;

void layFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

// Restores at the size and checks the answer's size; a wrong one is a fault worth stopping for.
void restoreAt(KeptWork& kept, int width, int height) {
    engine::Image* image = kept.restore(kPicture, width, height);
    if (image && (image->getWidth() != width || image->getHeight() != height)) __builtin_trap();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    static const std::string writable = [] {
        std::string folder = fuzzsupport::scratchFolder() + "/kept/";
        std::filesystem::create_directories(folder + KeptWork::kFolder);
        engine::FileUtils::shared().setWritablePath(folder);
        return folder;
    }();
    KeptWork& kept = KeptWork::shared();

    layFile(kept.workPath(kPicture), data, size);
    layFile(kept.thumbnailPath(kPicture), data, size);
    kept.thumbnail(kPicture);
    restoreAt(kept, kCanvasWidth, kCanvasHeight);

    engine::DecodedPixels pixels;
    std::string error;
    if (engine::decodePng(data, size, pixels, error)) {
        layFile(kept.workPath(kPicture), data, size);
        restoreAt(kept, pixels.width, pixels.height);
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
