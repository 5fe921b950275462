// printf-style formatting into a string of exactly the result's size.
#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// Formats as vprintf does; the whole result, however long. `arguments` is left unread.
std::string formatString(const char* format, va_list arguments);

}   // namespace engine
