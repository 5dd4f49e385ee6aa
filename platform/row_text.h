// A row of the text screen as text: what the terminal leaves in the shell, the text
// the headless runner writes, the web page's text for screen readers.
#pragma once
#include <cstdint>
#include <string>

#include "platform/cp437.h"

namespace dos {

// What a row's text is for: a picture of the whole row; reading, where the blank
// cells at its end (spaces, 0x00 and 0xFF, which all show as blanks) are dropped; or
// reading aloud, where box drawing, shades and blocks are blanks too
// (cp437::reading_char), so that only words remain.
enum class RowUse : uint8_t { kWhole, kReading, kReadingAloud };

// The `cols` cells (character and attribute) at `row_cells` as text, each character
// as `charset` writes it (cp437::encode: no cell reaches a terminal as a control).
std::string row_text(const uint8_t* row_cells, int cols, cp437::Charset charset, RowUse use);

} // namespace dos
