#include "hosts/vga/cell.h"

#include "hosts/vga/font.h"

namespace render {

void draw_cell(uint8_t ch, uint8_t attr, const VgaFont& font, uint8_t* out, size_t stride) {
    auto fg = static_cast<uint8_t>(attr & 0x0F);
    auto bg = static_cast<uint8_t>((attr >> 4) & 0x07);
    const uint8_t* glyph = font.glyph(ch);
    for (int y = 0; y < font.height; ++y, out += stride) {
        for (int x = 0; x < 8; ++x)
            out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
    }
}

} // namespace render
