// Feeds arbitrary bytes through the image and texture path: the decode (libpng's
// simplified API, then the pixel budget and premultiplying), the image made from it,
// and then the project's own steps with the decoded pixels: a straight-alpha copy of
// them, their textures, a rectangle of a texture replaced by a corner of the image
// (and refused when the premultiplication does not match), a sprite frame cut from
// the texture (turned when the width is odd), for pictures of up to a million pixels;
// sprites of them all drawn into a render texture of the image's size (at most
// 64 x 64), the pixels read back and saved again with and without alpha. It must
// refuse or draw, never crash.
//
// libpng refuses a chunk whose CRC does not match, so most mutations of a chunk's
// bytes would end there; an input of even length has its chunks' CRCs made right
// first, so the changed bytes reach the chunk's reader (odd lengths keep theirs, and
// the refusal of a wrong CRC is reached too).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace {
constexpr int kLargestTarget = 64;                       // pixels a side of the render texture drawn into
constexpr uint64_t kLargestCopiedPixels = 1024 * 1024;   // the largest picture whose pixels are copied
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The CRC-32 of PNG chunks (ISO 3309, reflected, polynomial 0xEDB88320).
uint32_t crc32Of(const uint8_t* bytes, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The bytes with every whole chunk after the signature given its right CRC (of its type and data).
std::vector<uint8_t> withRightCrcs(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = sizeof(kSignature);
    if (size < at || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) return bytes;
    while (at + 12 <= size) {
        const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) | (size_t{bytes[at + 2]} << 8) |
                              size_t{bytes[at + 3]};
        if (length > size - at - 12) break;
        const uint32_t crc = crc32Of(bytes.data() + at + 4, length + 4);
        uint8_t* stored = bytes.data() + at + 8 + length;
        for (int i = 0; i < 4; ++i) stored[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += length + 12;
    }
    return bytes;
}

// The top-left `width` x `height` pixels of the image, with its premultiplication.
engine::Image* corner(const engine::Image* image, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(image->getData() + static_cast<size_t>(y) * image->getWidth() * 4, rowBytes,
                    rgba.begin() + static_cast<std::ptrdiff_t>(y * rowBytes));
    return engine::Image::createWithRawData(rgba.data(), width, height, image->isPremultipliedAlpha());
}

void drawAll(const std::vector<engine::Sprite*>& sprites, int width, int height, bool saveWithAlpha) {
    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (!target) return;
    target->beginWithClear(0, 0, 0, 0);
    for (engine::Sprite* sprite : sprites) {
        sprite->setPosition(engine::Point(width / 2.0f, height / 2.0f));
        sprite->visit();
    }
    target->end();
    if (engine::Image* drawn = target->createImage())
        drawn->saveToFile(fuzzsupport::scratchFolder() + "/drawn.png", saveWithAlpha);
}

void throughTheEngine(engine::Image* image) {
    const int width = image->getWidth(), height = image->getHeight();
    engine::Texture2D* texture = engine::Texture2D::createWithImage(image, 1.0f);
    if (!texture) return;
    std::vector<engine::Sprite*> sprites = {engine::Sprite::createWithTexture(texture)};

    // The steps below copy the pixels twice more: a picture beyond this size is only drawn,
    // so that the fuzzer's memory stays well inside its limit.
    if (static_cast<uint64_t>(width) * height <= kLargestCopiedPixels) {
        engine::Image* straight = engine::Image::createWithRawData(image->getData(), width, height, false);
        engine::Texture2D* straightTexture = straight ? engine::Texture2D::createWithImage(straight, 1.0f) : nullptr;
        // The image's top-left quarter over the texture's bottom-right one; the same over the
        // straight texture is refused (premultiplied pixels into a straight texture).
        if (engine::Image* quarter = corner(image, std::max(1, width / 2), std::max(1, height / 2))) {
            texture->updateWithImage(quarter, width - quarter->getWidth(), height - quarter->getHeight());
            if (straightTexture) straightTexture->updateWithImage(quarter, 0, 0);
        }
        // The texture's right half as a frame of a sheet, turned for an odd width, trimmed by a point.
        const float half = static_cast<float>(width / 2);
        engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(
            texture, engine::Rect(half, 0, static_cast<float>(width) - half, height), width % 2 == 1,
            engine::Point(1, -1), engine::Size(width, height));
        if (straightTexture) sprites.push_back(engine::Sprite::createWithTexture(straightTexture));
        if (frame) sprites.push_back(engine::Sprite::createWithSpriteFrame(frame));
    }
    std::erase(sprites, nullptr);
    drawAll(sprites, std::min(width, kLargestTarget), std::min(height, kLargestTarget), height % 2 == 0);
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    std::vector<uint8_t> bytes = size % 2 == 0 ? withRightCrcs(data, size) : std::vector<uint8_t>(data, data + size);
    engine::Image* image = engine::Image::createWithImageData(bytes.data(), bytes.size(), "fuzz.png");
    if (image && fuzzsupport::ensureGL()) throughTheEngine(image);
    engine::AutoreleasePool::shared().drain();
    return 0;
}
