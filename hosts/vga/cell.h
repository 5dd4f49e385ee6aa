// One text cell as the VGA draws it, in palette indices: the one rule every picture of
// the screen follows (the PNG writer, the recorder, the terminal's pixel presentation).
#pragma once
#include <cstddef>
#include <cstdint>

namespace render {

struct VgaFont;

// Draws one cell as 8 x font.height palette indices at `out`, `stride` indices a pixel
// row: the glyph in the foreground colour over the background. Bit 7 of the attribute
// is blink, never a bright background; the character is drawn (its "on" phase).
void draw_cell(uint8_t ch, uint8_t attr, const VgaFont& font, uint8_t* out, size_t stride);

// The VGA's two other ways of drawing text, which art files may ask for.
struct CellLook {
    int letter_width = 8; // 8, or 9: the ninth column as the VGA makes it (below)
    bool ice = false;     // bit 7 of the attribute is a bright background, not blink
};

// On a 9-pixel screen the ninth column repeats the eighth for the line-drawing range
// 0xC0-0xDF, so that their lines join the next cell; other letters get background.
constexpr bool ninth_column_repeats(uint8_t ch) {
    return ch >= 0xC0 && ch <= 0xDF;
}

// draw_cell in `look`: letter_width x font.height indices.
void draw_cell(uint8_t ch, uint8_t attr, const VgaFont& font, const CellLook& look, uint8_t* out,
               size_t stride);

} // namespace render
