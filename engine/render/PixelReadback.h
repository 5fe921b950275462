// Reading back what GL drew, as an upright image.
#pragma once

namespace engine {

class Image;

// The pixels (0, 0)-(width, height) of the bound framebuffer, rows turned
// so that the top row comes first, flagged premultiplied. Autoreleased;
// null when the size is not positive.
Image* readFramebufferPixels(int width, int height);

}  // namespace engine
