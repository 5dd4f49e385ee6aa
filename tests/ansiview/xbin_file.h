// XBin files made for tests: a header, an optional palette and font, and the cells plain
// or run-length coded with every kind of run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testxbin {

struct Piece {
    int width = 0, height = 0;
    std::vector<uint8_t> cells; // width * height cells, character then attribute
    std::string palette;        // 48 bytes of 6-bit components, or empty
    std::string font;           // font_height * 256 bytes, or empty
    int font_height = 16;
    bool compressed = false, ice = false;
};

// Runs of up to 64 cells: both bytes repeated where both repeat, the character or
// the attribute where one does, else cells as they are.
inline std::string compress(const std::vector<uint8_t>& cells) {
    std::string out;
    const size_t n = cells.size() / 2;
    auto ch = [&cells](size_t i) { return cells[2 * i]; };
    auto at = [&cells](size_t i) { return cells[2 * i + 1]; };
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        const bool same_ch = i + 1 < n && ch(i + 1) == ch(i);
        const bool same_at = i + 1 < n && at(i + 1) == at(i);
        const int kind = same_ch && same_at ? 3 : same_ch ? 1 : same_at ? 2 : 0;
        while (i + run < n && run < 64) {
            const bool c = ch(i + run) == ch(i), a = at(i + run) == at(i);
            if ((kind == 3 && !(c && a)) || (kind == 1 && !c) || (kind == 2 && !a) ||
                (kind == 0 && i + run + 1 < n && ch(i + run + 1) == ch(i + run)))
                break;
            ++run;
        }
        out += static_cast<char>(kind << 6 | (run - 1));
        if (kind == 1 || kind == 3) out += static_cast<char>(ch(i));
        if (kind == 2 || kind == 3) out += static_cast<char>(at(i));
        for (size_t k = i; k < i + run; ++k) {
            if (kind == 0 || kind == 2) out += static_cast<char>(ch(k));
            if (kind == 0 || kind == 1) out += static_cast<char>(at(k));
        }
        i += run;
    }
    return out;
}

inline std::string file(const Piece& p) {
    std::string out = "XBIN\x1a";
    out += static_cast<char>(p.width & 0xFF);
    out += static_cast<char>(p.width >> 8);
    out += static_cast<char>(p.height & 0xFF);
    out += static_cast<char>(p.height >> 8);
    out += static_cast<char>(p.font_height);
    out += static_cast<char>((p.palette.empty() ? 0 : 1) | (p.font.empty() ? 0 : 2) |
                             (p.compressed ? 4 : 0) | (p.ice ? 8 : 0));
    out += p.palette + p.font;
    if (p.compressed)
        out += compress(p.cells);
    else
        out.append(p.cells.begin(), p.cells.end());
    return out;
}

} // namespace testxbin
