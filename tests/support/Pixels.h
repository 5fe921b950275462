// Pixel helpers for rendering tests: make small images, read single pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {
class Image;
class Sprite;
class Texture2D;
std::ostream& operator<<(std::ostream& out, const Color4B& c);
}   // namespace engine

namespace testsupport {

// The colours rendering tests draw with, as bytes.
namespace colours {
constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kClear{0, 0, 0, 0};
}   // namespace colours

// The pixel at column x, row y (row 0 at the top).
engine::Color4B pixelAt(const engine::Image* image, int x, int y);

// An image from a list of pixels, rows from the top.
engine::Image* makeImage(int width, int height, const std::vector<engine::Color4B>& pixels, bool premultiplied = true);
// The same, uploaded as a texture with nearest sampling.
engine::Texture2D* makeTexture(int width, int height, const std::vector<engine::Color4B>& pixels);
// A single-colour texture.
engine::Texture2D* makeSolidTexture(int width, int height, engine::Color4B colour);

// A sprite of the texture whose bottom-left corner sits at (x, y). Autoreleased.
engine::Sprite* spriteAt(engine::Texture2D* texture, float x, float y);

// The bytes of a well-formed PNG whose header claims width x height pixels and whose data holds
// one pixel: what a hostile file looks like to a decoder that trusts the header.
std::string pngClaimingSize(uint32_t width, uint32_t height);

// Every pixel of the image equals `expected` (reports the first that does not).
::testing::AssertionResult allPixelsAre(const engine::Image* image, engine::Color4B expected);

}   // namespace testsupport
