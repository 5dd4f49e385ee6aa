/*
 * Measures the formatted text with one vsnprintf, fills a buffer of that length with a second, and
 * hands it whole to the sink.
 */
#include "platform/format.h"

#include <cstdio>
#include <string>

namespace dos {

int vformat_to(ByteSink sink, const char* format, va_list args) {
    va_list again;
    // The first pass uses up args.
    va_copy(again, args);
    const int len = std::vsnprintf(nullptr, 0, format, args);
    if (len < 0) {
        va_end(again);
        return -1;
    }
    std::string text(static_cast<size_t>(len) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    sink(reinterpret_cast<const uint8_t*>(text.data()), static_cast<size_t>(len));
    return len;
}

} // namespace dos
