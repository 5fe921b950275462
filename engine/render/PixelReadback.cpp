#include "engine/render/PixelReadback.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "engine/render/DrawPrimitives.h"
#include "engine/render/Image.h"

namespace engine {

Image* readFramebufferPixels(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    flushDraws();   // what waits in the batch belongs in the picture
    size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rows(stride * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    Image* image = Image::createWithRawData(nullptr, width, height, true);
    if (!image) return nullptr;
    // GL rows start at the bottom; images start at the top.
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, image->getData() + static_cast<size_t>(y) * stride);
    return image;
}

}  // namespace engine
