// Feeds arbitrary bytes to the PNG decoder: it must decode or refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::DecodedPixels pixels;
    std::string error;
    engine::decodePng(data, size, pixels, error);
    return 0;
}
