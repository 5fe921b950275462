// Feeds arbitrary bytes through the image and texture path: the decode (and its
// pixel budget), the image made from it, its texture, a sprite drawing it into a
// render texture, the pixels read back and saved again. It must refuse or draw,
// never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    engine::Image* image = engine::Image::createWithImageData(data, size, "fuzz.png");
    if (image && fuzzsupport::ensureGL()) {
        if (engine::Texture2D* texture = engine::Texture2D::createWithImage(image, 1.0f)) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
            engine::RenderTexture* target = engine::RenderTexture::create(8, 8);
            if (sprite && target) {
                sprite->setPosition(engine::Point(4, 4));
                target->beginWithClear(0, 0, 0, 0);
                sprite->visit();
                target->end();
                if (engine::Image* drawn = target->createImage())
                    drawn->saveToFile(fuzzsupport::scratchFolder() + "/drawn.png", image->getWidth() % 2 == 0);
            }
        }
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
