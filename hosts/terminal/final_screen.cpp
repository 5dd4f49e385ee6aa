/*
 * Renders rows 0 to the cursor's row of the text-mode screen (two bytes a cell) as lines of text,
 * skipping rows that come out empty.
 */
#include "hosts/terminal/final_screen.h"

#include "platform/machine.h"
#include "platform/row_text.h"

namespace term {

std::string final_screen_text(const uint8_t* vram, int rows, int cursor_row,
                              cp437::Charset charset) {
    std::string text;
    // A cursor below the screen is clamped to the last row: 25 rows with the cursor at 30 reads
    // rows 0-24.
    const int last = cursor_row < rows ? cursor_row : rows - 1;
    for (int y = 0; y <= last; ++y) {
        const std::string line =
            dos::row_text(vram + y * dos::kCols * 2, dos::kCols, charset, dos::RowUse::kReading);
        if (line.empty()) continue;
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace term
