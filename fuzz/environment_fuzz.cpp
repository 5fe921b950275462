// Feeds arbitrary text to the app shell as its launch environment (the JSON
// object of texts the host hands over): it must store the keys or ignore the
// text, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "shell/AppShell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    AppShell shell;   // a fresh one per input, so the keys of earlier inputs do not pile up
    shell.setEnvJson(std::string(reinterpret_cast<const char*>(data), size));
    for (const char* key : {"cmsid", "marketid", "publishstore", "locale", ""}) shell.getKey2Str(key, nullptr);
    return 0;
}
