/*
 * Expands a character and attribute into rows of palette indices from the font's glyph bits; the
 * short form draws with the default CellLook.
 */
#include "hosts/vga/cell.h"

#include "hosts/vga/font.h"

namespace render {

void draw_cell(uint8_t ch, uint8_t attr, const VgaFont& font, uint8_t* out, size_t stride) {
    draw_cell(ch, attr, font, CellLook{}, out, stride);
}

void draw_cell(uint8_t ch, uint8_t attr, const VgaFont& font, const CellLook& look, uint8_t* out,
               size_t stride) {
    auto fg = static_cast<uint8_t>(attr & 0x0F);
    // Attribute 0x9E gives background 1 normally and 9 with ice.
    auto bg = static_cast<uint8_t>((attr >> 4) & (look.ice ? 0x0F : 0x07));
    const bool ninth = look.letter_width == 9;
    const bool repeats = ninth && ninth_column_repeats(ch);
    const uint8_t* glyph = font.glyph(ch);
    for (int y = 0; y < font.height; ++y, out += stride) {
        for (int x = 0; x < 8; ++x)
            out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
        // Bit 0 of the glyph row is the eighth pixel.
        if (ninth) out[8] = repeats && (glyph[y] & 1) ? fg : bg;
    }
}

} // namespace render
