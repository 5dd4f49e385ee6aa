/*
 * Puts the text screen into known modes and colours, and slides the DOS screen off and back on.
 * DosOff saves the 80x25 screen into state.DosBuffer and the cursor into dosx and dosy, then
 * slides each row down to the cursor's row off to the right. DosOn slides the same rows back and
 * restores the cursor, so it needs DosOff to have run first.
 */
#include "display/textscreen.h"

#include <cstdarg>

#include "program/state.h"
#include "platform/dos.h"

void LowRes() {
    dos::textmode(3);
}

void HighRes() {
    dos::textmode(64);
}

void NormalText() {
    dos::printf("%c[0;m", 27);
    dos::textcolor(7);
    dos::textbackground(0);
}

void show_error(const char* format, ...) {
    dos::textcolor(140);
    dos::textbackground(0);
    dos::cprintf("ERROR: ");
    dos::textcolor(12);
    va_list args;
    va_start(args, format);
    dos::vcprintf(format, args);
    va_end(args);
    dos::textcolor(15);
}

void QuitMenu() {
    state.done = 1;
}

namespace {

constexpr int kSlideStep = 8; // columns moved per frame of the slide

uint16_t blank_cell() {
    return 0x0720;
}

// Shows row `row` (1-based) of the saved screen shifted `shift` columns to the right.
void draw_shifted_row(int row, int shift) {
    for (int c = 0; c < 80; ++c) {
        // A negative `from` marks the first `shift` columns, which show blank cells; cells shifted
        // past column 79 fall off.
        int from = c - shift;
        uint16_t cell = from >= 0 ? state.DosBuffer[row - 1][from] : blank_cell();
        dos::poke_cell((row - 1) * 80 + c, cell);
    }
}

} // namespace

void DosOff() {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            state.DosBuffer[r][c] = dos::peek_cell(r * 80 + c);
    state.dosx = static_cast<int16_t>(dos::wherex());
    state.dosy = static_cast<int16_t>(dos::wherey());
    // Rows below the cursor's row stay as they are; 25 caps the loop at the rows the buffer holds.
    for (int row = 1; row <= state.dosy && row <= 25; ++row) {
        // Shifts of 8, 16, ..., 80 give ten frames per row, the last one fully blank.
        for (int shift = kSlideStep; shift <= 80; shift += kSlideStep) {
            draw_shifted_row(row, shift);
            dos::delay(1);
        }
    }
}

void DosOn() {
    for (int row = 1; row <= state.dosy && row <= 25; ++row) {
        // Shifts of 72 down to 0 give ten frames per row, the last one restoring the row
        // unshifted.
        for (int shift = 80 - kSlideStep; shift >= 0; shift -= kSlideStep) {
            draw_shifted_row(row, shift);
            dos::delay(1);
        }
    }
    dos::gotoxy(state.dosx, state.dosy);
    dos::_setcursortype(2);
}
