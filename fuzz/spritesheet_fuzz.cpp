// Feeds arbitrary text to the sprite-sheet reader, with a real 8 x 8 texture
// ("sheet.png") to cut frames from: it must add frames or report, never crash.
// Every frame it added is drawn once, so odd rectangles, offsets and rotations
// reach the sprite's texture coordinates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace {
void writeSheetTexture() {
    static bool written = [] {
        std::vector<uint8_t> pixels(8 * 8 * 4, 200);
        engine::Image* image = engine::Image::createWithRawData(pixels.data(), 8, 8, false);
        return image && image->saveToFile(fuzzsupport::scratchFolder() + "/sheet.png");
    }();
    (void)written;
}

// Frame names the seeds and the dictionary use, so the fuzzer's frames are found again.
const char* const kFrameNames[] = {"a.png", "b.png", "c.png", "play.png", "star.png"};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (!fuzzsupport::ensureGL()) return 0;
    writeSheetTexture();
    fuzzsupport::writeScratchFile("sheet.json", std::string(reinterpret_cast<const char*>(data), size));
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
    frames.addSpriteFramesWithFile("sheet.json");
    engine::RenderTexture* target = engine::RenderTexture::create(8, 8);
    if (target) {
        target->beginWithClear(0, 0, 0, 0);
        for (const char* name : kFrameNames) {
            if (!frames.spriteFrameByName(name)) continue;
            if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) sprite->visit();
        }
        target->end();
    }
    frames.removeSpriteFrames();
    engine::AutoreleasePool::shared().drain();
    engine::TextureCache::shared().removeUnusedTextures();
    return 0;
}
