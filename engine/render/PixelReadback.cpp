#include "engine/render/PixelReadback.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "engine/render/DrawPrimitives.h"
#include "engine/render/Image.h"

namespace engine {

Image* readFramebufferPixels(int width, int height) {
    return readFramebufferPixels(PixelRect{0, 0, width, height}, RowOrder::TopFirst);
}

Image* readFramebufferPixels(const PixelRect& area, RowOrder order) {
    if (area.width <= 0 || area.height <= 0) return nullptr;
    flushDraws();   // what waits in the batch belongs in the picture
    Image* image = Image::createWithRawData(nullptr, area.width, area.height, true);
    if (!image) return nullptr;
    // Rows must lie without padding, as the stride below assumes. At an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (order == RowOrder::AsStored) {
        glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
        return image;
    }
    size_t stride = static_cast<size_t>(area.width) * 4;
    // Read into a scratch buffer first, then copied row by row: at height 3, image row 0 comes
    // from GL row 2.
    std::vector<uint8_t> rows(stride * static_cast<size_t>(area.height));
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows start at the bottom; images start at the top.
    for (int y = 0; y < area.height; ++y)
        std::copy_n(&rows[static_cast<size_t>(area.height - 1 - y) * stride], stride,
                    image->getData() + static_cast<size_t>(y) * stride);
    return image;
}

}   // namespace engine
