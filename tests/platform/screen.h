// Reading the machine's screen in tests: rows as text, cells' attributes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace screen {

// Row `row` (1-based) of video memory as characters, trailing spaces removed.
inline std::string row(int row) {
    std::string s;
    for (int c = 0; c < dos::kCols; ++c)
        s += static_cast<char>(dos::machine().vram[((row - 1) * dos::kCols + c) * 2]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Attribute of the cell at (col, row), 1-based.
inline uint8_t attr_at(int col, int row) {
    return dos::machine().vram[((row - 1) * dos::kCols + (col - 1)) * 2 + 1];
}

// The cursor as 1-based screen (column, row), as "col,row" for readable failures.
inline std::string cursor() {
    return std::to_string(dos::machine().cursor_x + 1) + "," +
           std::to_string(dos::machine().cursor_y + 1);
}

// Every cell of row `row` from `from` to `to` (1-based, inclusive) has this attribute.
inline bool attrs_are(int row, int from, int to, uint8_t attr) {
    for (int c = from; c <= to; ++c)
        if (attr_at(c, row) != attr) return false;
    return true;
}

// Fills the whole 80x50 video memory with one character in one attribute.
inline void fill(uint8_t ch, uint8_t attr) {
    for (int i = 0; i < dos::kCols * dos::kMaxRows; ++i) {
        dos::machine().vram[2 * i] = ch;
        dos::machine().vram[2 * i + 1] = attr;
    }
}

} // namespace screen
