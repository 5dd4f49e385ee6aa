// Offline views of a text screen: UTF-8 text rows and a PNG drawn with the VGA font.
// `cells` is raw video memory (80 x rows x 2 bytes, character then attribute).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "hosts/vga/cell.h"
#include "platform/vga_palette.h"

namespace render {

struct VgaFont;

// One line per row, code page 437 shown as Unicode, trailing spaces kept; `cols` cells a
// row (a piece may be wider than the screen).
std::string screen_text(const uint8_t* cells, int rows, int cols = 80);

// One line per row, each cell's attribute as two hex digits (background then
// foreground, blink in the high bit): a plane to compare beside the text.
std::string screen_attributes(const uint8_t* cells, int rows, int cols = 80);

// The most rows write_png draws: the picture's height stays within 31 bits at 8x16.
constexpr int kMaxPngRows = 100'000'000;

// A PNG of the screen or of a whole piece onto `out`, 8 pixels per column;
// `font_height` 16 (80x25 look) or 8 (80x50 look). The pixels are made row by row as
// the file is written, so memory does not grow with the height. False with `error`
// when it cannot be drawn, or "write failed" once the stream has failed (it stops
// then; the stream's owner knows the cause).
bool write_png(std::FILE* out, const uint8_t* cells, int rows, int font_height, std::string* error);

// How an art file may ask to be drawn, beyond the font's height.
struct PngLook {
    int font_height = 16;
    CellLook cell;                     // 9-pixel letters, iCE colours
    bool aspect = false;               // stretched to 4:3 as a CRT showed the 80-column screen
    int cols = 80;                     // cells a row, 1 to 255
    const VgaFont* font = nullptr;     // a piece's own font instead of the VGA's of font_height
    const dos::Rgb* palette = nullptr; // a piece's own 16 colours instead of the VGA's
};

// The height of a picture of `pixel_rows` rows of text pixels stretched as a CRT showed
// them: its 80-column screen (640 or 720 pixels wide) filled a 4:3 tube, so 400 rows
// became 480 at 8 pixels a letter and 540 at 9. Rounded down.
int64_t aspect_height(int64_t pixel_rows, int letter_width);

// write_png in `look`.
bool write_png(std::FILE* out, const uint8_t* cells, int rows, const PngLook& look,
               std::string* error);

// All font.height pixel rows of one row of `cols` cells as draw_cell (hosts/vga/cell.h)
// draws them, packed two pixels a byte, the left one in the high nibble (PNG's 4-bit
// palette rows), each after its PNG filter byte (None), `stride` bytes apart: a cell's
// glyph and colours are looked up once for all its rows.
void pack_text_row(const uint8_t* row_cells, int cols, const VgaFont& font, uint8_t* out,
                   size_t stride);

} // namespace render
