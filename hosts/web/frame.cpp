/*
 * Paints a text screen of dos::kCols columns into RGBA pixels, one 8-pixel-wide cell at a time.
 * Each cell's character and attribute come from video memory, and the pointer's cell is swapped
 * for its pointer view. Blink and the cursor then change the glyph bits before they are spread
 * over the foreground and background colours.
 */
#include "hosts/web/frame.h"

#include "platform/machine.h"
#include "platform/pointer_view.h"
#include "platform/vga_palette.h"

namespace web {

// The red byte sits lowest, so on a little-endian machine the pixel lies in memory as R, G, B, A;
// index & 15 keeps within the 16 entries.
uint32_t palette_rgba(int index) {
    const dos::Rgb& c = dos::kVgaPalette[index & 15];
    return 0xFF000000u | static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.g) << 8 | c.r;
}

void draw_frame(const FrameView& view, const FontSet& fonts, uint32_t* pixels) {
    // Any row count over 25 draws 50 rows, each half as tall, and the cell height picks the 16-row
    // or the 8-row glyph set.
    const int rows = view.rows > 25 ? 50 : 25;
    const int cell_h = kFrameHeight / rows;
    const uint8_t* font = cell_h == 16 ? fonts.glyphs16 : fonts.glyphs8;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < dos::kCols; ++c) {
            const uint8_t* cell = &view.vram[(r * dos::kCols + c) * 2];
            uint16_t shown = static_cast<uint16_t>(cell[0] | cell[1] << 8);
            if (view.pointer && r == view.pointer_y && c == view.pointer_x)
                shown = dos::pointer_cell_view(shown);
            const auto ch = static_cast<uint8_t>(shown & 0xFF);
            const auto attr = static_cast<uint8_t>(shown >> 8);
            const uint32_t fg = palette_rgba(attr & 0x0F);
            const uint32_t bg = palette_rgba((attr >> 4) & 0x07);
            // Bit 7 blinks the character; the background stays.
            const bool hidden = (attr & 0x80) && !view.blink_on;
            const uint8_t* glyph = &font[ch * cell_h];
            // The cursor is a line over the cell's last two scan lines, or the whole cell.
            int cursor_from = cell_h;
            if (view.cursor_on && r == view.cursor_y && c == view.cursor_x)
                cursor_from = view.cursor_shape == 1   ? 0
                              : view.cursor_shape == 2 ? cell_h - 2
                                                       : cell_h;
            for (int y = 0; y < cell_h; ++y) {
                uint32_t* out = &pixels[(r * cell_h + y) * kFrameWidth + c * 8];
                // Cursor rows are solid foreground, even over a character hidden by blink.
                const uint8_t bits = y >= cursor_from ? 0xFF : hidden ? 0 : glyph[y];
                for (int x = 0; x < 8; ++x)
                    out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}

} // namespace web
