// Feeds arbitrary bytes to a label as its UTF-8 text: decoding, shaping in every
// script, bidi ordering, line breaking at box widths and the texture limits must
// answer a label, never crash. The first two bytes pick the box width and the
// font size, so wrapping and the limits are reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size < 2 || !fuzzsupport::ensureGL()) return 0;
    float boxWidth = static_cast<float>(data[0] % 8) * 24;       // 0: no wrapping
    float fontSize = 4 + static_cast<float>(data[1] % 64) * 2;   // points
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    engine::Label* label =
        engine::Label::create(text, "system", fontSize, engine::Size(boxWidth, 0),
                              static_cast<engine::TextHAlignment>(data[0] % 3), engine::TextVAlignment::Top);
    if (label) {
        label->setDimensions(engine::Size(boxWidth / 2, fontSize));
        label->visit();
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
