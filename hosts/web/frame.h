// One frame of the emulated VGA text screen as RGBA pixels, 640x400: 8x16 cells in
// 80x25, 8x8 in 80x50, the way the headless PNGs draw it, plus what a live screen
// adds: the blink phase, the text cursor and the mouse pointer.
#pragma once
#include <cstdint>

namespace web {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 400;

// The two VGA fonts, code page 437 order, one byte per glyph row, bit 7 leftmost.
struct FontSet {
    const uint8_t* glyphs8 = nullptr;  // 256 x 8 bytes
    const uint8_t* glyphs16 = nullptr; // 256 x 16 bytes
};

struct FrameView {
    const uint8_t* vram = nullptr;                    // 80 x rows cells, character then attribute
    int rows = 25;                                    // 25 or 50
    bool blink_on = true;                             // blinking cells show their character
    bool cursor_on = false;                           // draw the text cursor ...
    int cursor_x = 0, cursor_y = 0, cursor_shape = 2; // ... here (0-based), 1 solid, 2 line
    bool pointer = false;                             // draw the mouse pointer ...
    int pointer_x = 0, pointer_y = 0;                 // ... over this cell (0-based)
};

// The VGA text palette as 0xAABBGGRR (the byte order of canvas ImageData).
uint32_t palette_rgba(int index);

// Draws the frame into `pixels` (kFrameWidth x kFrameHeight).
void draw_frame(const FrameView& view, const FontSet& fonts, uint32_t* pixels);

} // namespace web
