#include "hosts/terminal/final_screen.h"

#include "hosts/terminal/renderer.h"

namespace term {

std::string final_screen_text(const uint8_t* vram, int rows, int cursor_row) {
    std::string text;
    int last = cursor_row < rows ? cursor_row : rows - 1;
    for (int y = 0; y <= last; ++y) {
        std::string line;
        size_t kept = 0; // length up to the last non-blank cell
        for (int x = 0; x < kFrameCols; ++x) {
            uint8_t ch = vram[(y * kFrameCols + x) * 2];
            line += glyph_bytes(ch);
            if (ch != 0x20 && ch != 0x00 && ch != 0xFF) kept = line.size();
        }
        if (kept == 0) continue;
        line.resize(kept);
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace term
