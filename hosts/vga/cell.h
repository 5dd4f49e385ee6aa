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

} // namespace render
