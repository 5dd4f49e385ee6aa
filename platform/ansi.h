// The ANSI.SYS-style escape interpreter, working on a canvas of text cells.
//
// The machine's standard output drives it on video memory (80 x 25 or 80 x 50);
// a tool can drive it on a canvas of any height and of 1 to 255 columns, for
// instance 80 x 1000 rows to render a whole art file at once. Below, "column 80"
// is the canvas's last column. The interpreter streams: it keeps its parser
// state in AnsiState between calls, so a sequence split across two writes works.
//
// What it does with the bytes:
//   CR, LF, BS, BEL   column 1; down one row (scrolling at the bottom); left one cell
//                     stopping at column 1; counted in `bells`
//   ESC [ ... final   a control sequence (below); ESC followed by anything but '['
//                     is dropped and that byte is handled normally
//   any other byte    a glyph, 0x00-0x1F included, written in the current attribute.
//                     Writing column 80 wraps to the next row at once and on the last
//                     row scrolls the canvas at once. With wrap off (ESC[=7l) the
//                     cursor stays in column 80 and later glyphs overwrite it.
// Parameters are digits separated by ';', each kept in one byte (mod 256); '=' and
// '?' are ignored anywhere; parameters past the sixteenth are dropped.
//   A B C D  up, down, right, left by n (0 or missing: 1), stopping at the edges
//   H f      row;column (missing: 1); a row beyond the canvas leaves the cursor where
//            it is, a column beyond 80 becomes 80
//   J        any parameter: clear the whole canvas in the current attribute, home
//   K        clear from the cursor to the end of its row
//   m        0 reset to light grey on black, 1 bright, 5 blink, 7 black on light grey
//            (keeps bright and blink), 8 black on black, 30-37 / 40-47 colours
//   s u      save / restore the cursor (one slot)
//   h l      mode 7: wrap on / off; every other mode is ignored
//   n        device status report: consumed, nothing is typed into the keyboard
//   p        key reassignment: parsed with its quoted strings, then ignored
//   other    ends the sequence and is then handled as an ordinary byte (a glyph,
//            or CR LF BS BEL acting as such); an ESC starts a new sequence
// The cursor never leaves the canvas and nothing is written outside it, whatever
// the input.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/machine.h"

namespace dos {

// The widest canvas: a column number in a sequence is one byte.
constexpr int kMaxCanvasCols = 255;

struct AnsiCanvas {
    uint8_t* cells; // rows * cols cells, row-major, character byte then attribute byte
    int rows;       // at least 1
    int* cursor_x;  // 0-based column, shared with whoever owns the cursor
    int* cursor_y;  // 0-based row
    AnsiState* st;  // parser state, current attribute, wrap flag, saved cursor

    // Counters the interpreter adds to; the owner reads and resets them as it likes.
    uint64_t cells_written = 0; // cell writes, clears and scrolls included
    uint64_t scrolls = 0;       // times the canvas scrolled up one row
    uint64_t bells = 0;         // BEL bytes seen
    int lowest_row = 0;         // largest 0-based row the cursor has stood on
    int cols = kCols;           // 1 to kMaxCanvasCols
};

// Interprets `n` bytes onto the canvas.
void ansi_write(AnsiCanvas& canvas, const uint8_t* data, size_t n);

// The same bytes as DOS standard output in text mode passes them on: LF as CR LF, TAB
// as spaces up to the next multiple of 8 columns. Returns how many bytes reached the
// interpreter.
size_t ansi_write_text(AnsiCanvas& canvas, const uint8_t* data, size_t n);

// The VGA colour number of ANSI colour 0-7 (ANSI red 1 is VGA 4, and so on).
uint8_t ansi_to_vga(int ansi_colour);
// The ANSI colour (the order of SGR 30-37) of VGA colour 0-7: the two orders swap red
// and blue, so one table maps both ways.
inline uint8_t vga_to_ansi(int vga_colour) {
    return ansi_to_vga(vga_colour);
}

} // namespace dos
