// The compiled picture tables, as the build made them, for the tests to inspect.
#pragma once
#include <cstdint>
#include <string>

#include "display/pictures.h"

namespace picture_tables {

constexpr int kRows = 50;
constexpr int kCols = 80;

using Table = uint16_t[kRows * kCols];

struct Entry {
    const char* name;
    const uint16_t* cells;
    void (*routine)();
    int mode;       // text mode the routine switches to
    int shown_rows; // 25 or 50
    int art_first;  // rows outside art_first..art_last are blank (1-based)
    int art_last;
};

// How many pictures the list holds: a background for each design, and three more.
constexpr int kCount = 0
#define PICTURE(routine, name, rows, first, last, kind) +1
#include "picture_list.inc"
#undef PICTURE
    ;

extern const Entry kAll[kCount];

inline uint16_t cell(const Entry& e, int row, int col) {
    return e.cells[(row - 1) * kCols + (col - 1)];
}

inline bool blank(uint16_t c) {
    return (c & 0xFF) == 0x20 && (c & 0x7000) == 0;
}

// The characters of `row` from `col` on, `length` of them, as raw code page 437 bytes.
inline std::string text(const Entry& e, int row, int col, int length) {
    std::string s;
    for (int i = 0; i < length; ++i)
        s += static_cast<char>(cell(e, row, col + i) & 0xFF);
    return s;
}

// Every character of the picture's rows as one string, rows joined by '\n'.
inline std::string all_text(const Entry& e) {
    std::string s;
    for (int r = 1; r <= kRows; ++r)
        s += text(e, r, 1, kCols) + "\n";
    return s;
}

} // namespace picture_tables
