// Feeds arbitrary text to the command reader (the "@name(a, b); ..." texts of
// layouts): it must answer commands, an error list or null, never crash. The
// commands it answers are read back in full.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "framework/VelaCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    size_t seen = 0;
    if (VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText(text, &errors, nullptr)) {
        for (VelaCommand* command : set->getCommands()) {
            seen += command->getName().size();
            for (const std::string& parameter : command->getParams()) seen += parameter.size();
        }
    }
    for (const std::string& error : errors) seen += error.size();
    std::string inner, before, after;
    extractWrap(inner, text, '(', ')', &before, &after);
    volatile size_t keep = seen;   // the reads above must happen
    (void)keep;
    engine::AutoreleasePool::shared().drain();
    return 0;
}
