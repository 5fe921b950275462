// Feeds arbitrary bytes as a string file through the localized-string reader
// (the XML reader, the entry collector, the escapes, the merge over a base
// file): it must give entries or keep the earlier ones, never crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "framework/VelaLocalizedString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    static bool baseWritten = [] {
        fuzzsupport::writeScratchFile("strings.xml",
                                      "<resources><string name=\"app_title\">Colouring</string></resources>");
        return true;
    }();
    (void)baseWritten;
    fuzzsupport::writeScratchFile("strings-xx.xml", std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<VelaLocalizedString> strings = VelaLocalizedString::createFromXml("strings.xml", "xx");
    // The base entry is there whatever the companion held (replaced, or kept).
    if (!strings->getString("app_title")) __builtin_trap();
    return 0;
}
