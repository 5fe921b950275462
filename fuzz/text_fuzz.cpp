// Feeds arbitrary bytes to the text pipeline as a label's text: UTF-8 and
// UTF-16 conversion, bidi, font fallback, shaping and line breaking must
// answer lines, never crash. The first byte picks a box width (0: none).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Unicode.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<text::Font*> fonts = [] {
        setLogSink([](LogPriority, const std::string&, const std::string&) {});
        return text::FontLibrary::shared().systemChain();
    }();
    if (size == 0 || fonts.empty()) return 0;
    std::string utf8(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string roundTrip = unicode::utf16ToUtf8(unicode::utf8ToUtf16(utf8));
    if (unicode::decodeUtf8(roundTrip) != unicode::decodeUtf8(utf8)) __builtin_trap();   // conversions agree
    int32_t boxWidth64 = data[0] * 64;
    text::layOutText(unicode::decodeUtf8(utf8), fonts, 16 * 64, boxWidth64, 200);
    return 0;
}
