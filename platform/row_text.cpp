/*
 * Builds a row's text from the even bytes of its cells (the characters), each encoded in the given
 * charset.
 */
#include "platform/row_text.h"

namespace dos {

std::string row_text(const uint8_t* row_cells, int cols, cp437::Charset charset, RowUse use) {
    const auto shown = [&](int x) {
        const uint8_t ch = row_cells[x * 2];
        return use == RowUse::kReadingAloud ? cp437::reading_char(ch) : ch;
    };
    // Trimming tests the shown character, so reading aloud also drops trailing box drawing.
    if (use != RowUse::kWhole) {
        const auto blank = [](uint8_t ch) { return ch == 0x20 || ch == 0x00 || ch == 0xFF; };
        while (cols > 0 && blank(shown(cols - 1)))
            --cols;
    }
    std::string text;
    for (int x = 0; x < cols; ++x)
        text += cp437::encode(shown(x), charset);
    return text;
}

} // namespace dos
