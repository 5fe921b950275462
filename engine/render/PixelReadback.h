// Reading back what GL drew, as an image.
#pragma once

#include "engine/render/GLState.h"

namespace engine {

class Image;

enum class RowOrder {
    TopFirst,   // upright: the top row first, as images are
    AsStored,   // as GL stores them, the bottom row first: uploads back into the texture unchanged
};

// The pixels (0, 0)-(width, height) of the bound framebuffer, upright,
// flagged premultiplied. Autoreleased; null when the size is not positive.
Image* readFramebufferPixels(int width, int height);
// The rectangle `area` of the bound framebuffer (frame-buffer pixels, origin
// bottom left), flagged premultiplied. Autoreleased; null when it is empty.
Image* readFramebufferPixels(const PixelRect& area, RowOrder order);

}   // namespace engine
