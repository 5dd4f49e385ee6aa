// Offline views of a text screen: UTF-8 text rows and a PNG drawn with the VGA font.
// `cells` is raw video memory (80 x rows x 2 bytes, character then attribute).
#pragma once
#include <cstdint>
#include <string>

namespace render {

// One line per row, code page 437 shown as Unicode, trailing spaces kept.
std::string screen_text(const uint8_t* cells, int rows);

// One line per row, each cell's attribute as two hex digits (background then
// foreground, blink in the high bit): a plane to compare beside the text.
std::string screen_attributes(const uint8_t* cells, int rows);

// A PNG of the screen, 8 pixels per column; `font_height` 16 (80x25 look) or 8
// (80x50 look). Returns false and sets `error` when it cannot be written.
bool write_png(const std::string& path, const uint8_t* cells, int rows, int font_height,
               std::string* error);

} // namespace render
