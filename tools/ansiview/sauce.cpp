#include "tools/ansiview/sauce.h"

namespace ansiview {

size_t art_length(std::string_view data) {
    if (data.size() < kSauceSize || data.compare(data.size() - kSauceSize, 5, "SAUCE") != 0)
        return data.size();
    size_t sauce = data.size() - kSauceSize;
    size_t eof_mark = data.rfind('\x1a', sauce == 0 ? 0 : sauce - 1);
    return eof_mark == std::string_view::npos ? sauce : eof_mark;
}

} // namespace ansiview
