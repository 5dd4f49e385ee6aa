#include "platform/format.h"

#include <cstdio>

namespace dos {

bool vformat(std::string& out, const char* format, va_list args) {
    out.clear();
    va_list again;
    va_copy(again, args);
    const int len = std::vsnprintf(nullptr, 0, format, args);
    if (len < 0) {
        va_end(again);
        return false;
    }
    out.resize(static_cast<size_t>(len) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    va_end(again);
    out.resize(static_cast<size_t>(len));
    return true;
}

} // namespace dos
