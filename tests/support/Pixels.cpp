#include "support/Pixels.h"

#include <zlib.h>

#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}   // namespace engine

namespace testsupport {

using engine::Color4B;

Color4B pixelAt(const engine::Image* image, int x, int y) {
    // Rows are packed without padding: in an image 64 wide, (3, 2) starts at byte (2 * 64 + 3) * 4
    // = 524. Nothing checks the range, so x and y must lie inside the image.
    const uint8_t* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

engine::Image* makeImage(int width, int height, const std::vector<Color4B>& pixels, bool premultiplied) {
    std::vector<uint8_t> bytes;
    for (const Color4B& c : pixels) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    // A short list is filled up with transparent black and a long one is cut, so the buffer
    // matches the stated size.
    bytes.resize(static_cast<size_t>(width) * height * 4, 0);
    return engine::Image::createWithRawData(bytes.data(), width, height, premultiplied);
}

engine::Texture2D* makeTexture(int width, int height, const std::vector<Color4B>& pixels) {
    engine::Texture2D* texture = engine::Texture2D::createWithImage(makeImage(width, height, pixels));
    if (texture) texture->setAliasTexParameters();
    return texture;
}

engine::Texture2D* makeSolidTexture(int width, int height, Color4B colour) {
    return makeTexture(width, height, std::vector<Color4B>(static_cast<size_t>(width) * height, colour));
}

::testing::AssertionResult allPixelsAre(const engine::Image* image, Color4B expected) {
    if (!image) return ::testing::AssertionFailure() << "no image";
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x)
            if (pixelAt(image, x, y) != expected)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << pixelAt(image, x, y) << ", expected " << expected;
    return ::testing::AssertionSuccess();
}

namespace {
std::string bigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string typed = type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return bigEndian(static_cast<uint32_t>(data.size())) + typed + bigEndian(static_cast<uint32_t>(crc));
}
}   // namespace

std::string pngClaimingSize(uint32_t width, uint32_t height) {
    const std::string header =
        bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);   // 8-bit RGBA
    const Bytef row[5] = {0, 255, 0, 0, 255};                                            // filter byte, one red pixel
    Bytef packed[64];
    uLongf packedLength = sizeof packed;
    compress(packed, &packedLength, row, sizeof row);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", std::string(reinterpret_cast<const char*>(packed), packedLength)) + pngChunk("IEND", "");
}

engine::Sprite* spriteAt(engine::Texture2D* texture, float x, float y) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(x, y);
    return sprite;
}

}   // namespace testsupport
