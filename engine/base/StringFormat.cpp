#include "engine/base/StringFormat.h"

#include <cstdio>

namespace engine {

std::string formatString(const char* format, va_list arguments) {
    if (!format) return {};
    // A first pass measures, so the text is written once into room of its own size.
    va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string result;
    if (length > 0) {
        result.resize(static_cast<size_t>(length));
        va_list writing;
        va_copy(writing, arguments);
        // The string's own terminating byte takes the one printf writes.
        std::vsnprintf(result.data(), result.size() + 1, format, writing);
        va_end(writing);
    }
    return result;
}

}   // namespace engine
