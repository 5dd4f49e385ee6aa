// What stays in the person's terminal after the reader ends: the last DOS screen's
// rows from the top down to the cursor's row, as plain text.
#pragma once
#include <cstdint>
#include <string>

#include "platform/cp437.h"

namespace term {

// The non-blank rows 0..cursor_row of `vram` (80 cells a row) in `charset`, trailing
// blanks stripped, one line each. Control glyphs are shown as their Unicode pictures
// (or stand-ins), so no byte of the screen reaches the terminal as a control.
std::string final_screen_text(const uint8_t* vram, int rows, int cursor_row,
                              cp437::Charset charset);

} // namespace term
