// printf-style formatting for the two printing calls, cprintf (the console) and printf
// (standard output). Embedded NUL bytes (a "%c" of 0) are kept, since the console
// writes every byte it is given.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace dos {

using ByteSink = void (*)(const uint8_t* data, size_t n);

// Formats and hands the whole text to `sink` at once. Returns the number of bytes, or
// -1 (writing nothing) when the format cannot be applied.
int vformat_to(ByteSink sink, const char* format, va_list args);

} // namespace dos
