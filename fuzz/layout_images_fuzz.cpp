// Feeds arbitrary text to the listing of a layout's image files (what a change of scene has
// decoded ahead): it must answer a list, never crash or read without end. Embedded layouts
// are looked up in the scratch folder, where the seeds' sub-files may be.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/layout/LayoutImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    fuzzsupport::scratchFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& image : engine::LayoutImages::ofText(text, "fuzz.ccbi"))
        if (image.empty()) __builtin_trap();   // a listed file always has a name
    return 0;
}
