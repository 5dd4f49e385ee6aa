// printf-style formatting into a string of any length; embedded NUL bytes (a "%c" of
// 0) are kept, since the console writes every byte it is given.
#pragma once
#include <cstdarg>
#include <string>

namespace dos {

// Returns false (and leaves `out` empty) when the format cannot be applied.
bool vformat(std::string& out, const char* format, va_list args);

} // namespace dos
