// The text console: modes, the output window, colours, cursor, formatted output at
// the cursor, the keyboard and delays.
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/idle.h"
#include "platform/format.h"
#include "platform/machine.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace dos {

namespace {

uint8_t* cell_at(int col, int row) {
    return machine().vram + (row * kCols + col) * 2;
}

void put_cell(int col, int row, uint8_t ch, uint8_t attr) {
    uint8_t* p = cell_at(col, row);
    p[0] = ch;
    p[1] = attr;
}

void video_written(uint64_t cells) {
    machine().video_changes += cells;
    machine().activity += cells;
}

// A program that waits (a delay, or for a key) gives the console time to finish:
// output time below a millisecond is not carried past it, so the few bytes of an
// attribute reset leave the menus' and the viewer's timing as it was.
void console_catches_up() {
    machine().output_owed = 0;
}

// Window edges, 0-based inclusive.
struct Edges {
    int left, top, right, bottom;
};
Edges edges() {
    const Machine& m = machine();
    return {m.win_left - 1, m.win_top - 1, m.win_right - 1, m.win_bottom - 1};
}

void set_cursor(int x, int y) {
    Machine& m = machine();
    if (x != m.cursor_x || y != m.cursor_y) ++m.activity;
    m.cursor_x = x;
    m.cursor_y = y;
}

// Scrolls the window's contents up one row; the new bottom row is blank in the
// current attribute. Nothing outside the window moves.
void scroll_window() {
    Edges e = edges();
    int width = e.right - e.left + 1;
    for (int row = e.top; row < e.bottom; ++row)
        std::memcpy(cell_at(e.left, row), cell_at(e.left, row + 1), static_cast<size_t>(width * 2));
    for (int col = e.left; col <= e.right; ++col)
        put_cell(col, e.bottom, ' ', machine().attr);
    video_written(static_cast<uint64_t>(width * (e.bottom - e.top + 1)));
}

// One row down keeping the column; at the window's bottom the window scrolls.
void console_line_feed(int& y) {
    Edges e = edges();
    if (y < e.bottom) {
        ++y;
    } else {
        scroll_window();
        y = e.bottom;
    }
}

void console_write(const uint8_t* data, size_t n) {
    Machine& m = machine();
    Edges e = edges();
    int x = m.cursor_x, y = m.cursor_y;
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = data[i];
        switch (b) {
        case '\a':
            ++m.bells;
            if (host()) host()->bell();
            break;
        case '\b':
            if (x > e.left) --x;
            break;
        case '\n': console_line_feed(y); break;
        case '\r': x = e.left; break;
        default:
            put_cell(x, y, b, m.attr);
            video_written(1);
            if (++x > e.right) {
                x = e.left;
                console_line_feed(y);
            }
            break;
        }
    }
    set_cursor(x, y);
}

} // namespace

void textmode(int mode) {
    if (mode != 3 && mode != 64) return;
    Machine& m = machine();
    m.mode = mode;
    m.rows = mode == 64 ? 50 : 25;
    ++m.mode_sets;
    m.view_focus_current = false;
    m.win_left = 1;
    m.win_top = 1;
    m.win_right = kCols;
    m.win_bottom = m.rows;
    m.attr = m.normal_attr;
    // The BIOS mode set clears the screen in light grey on black and homes the cursor.
    for (int i = 0; i < kCols * kMaxRows; ++i) {
        m.vram[2 * i] = ' ';
        m.vram[2 * i + 1] = 0x07;
    }
    video_written(kCols * kMaxRows);
    set_cursor(0, 0);
}

void window(int left, int top, int right, int bottom) {
    Machine& m = machine();
    if (left < 1 || top < 1 || right > kCols || bottom > m.rows || left > right || top > bottom)
        return;
    m.win_left = left;
    m.win_top = top;
    m.win_right = right;
    m.win_bottom = bottom;
    set_cursor(left - 1, top - 1);
}

void clrscr() {
    Machine& m = machine();
    Edges e = edges();
    for (int row = e.top; row <= e.bottom; ++row)
        for (int col = e.left; col <= e.right; ++col)
            put_cell(col, row, ' ', m.attr);
    video_written(static_cast<uint64_t>((e.right - e.left + 1) * (e.bottom - e.top + 1)));
    set_cursor(e.left, e.top);
}

void textcolor(int color) {
    Machine& m = machine();
    m.attr = static_cast<uint8_t>((m.attr & 0x70) | (color & 0x8F));
}

void textbackground(int color) {
    Machine& m = machine();
    m.attr = static_cast<uint8_t>((m.attr & 0x8F) | ((color & 0x07) << 4));
}

void gotoxy(int x, int y) {
    Edges e = edges();
    if (x < 1 || y < 1 || x > e.right - e.left + 1 || y > e.bottom - e.top + 1) return;
    set_cursor(e.left + x - 1, e.top + y - 1);
}

int wherex() {
    return machine().cursor_x - edges().left + 1;
}

int wherey() {
    return machine().cursor_y - edges().top + 1;
}

int cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vcprintf(format, args);
    va_end(args);
    return n;
}

int vcprintf(const char* format, va_list args) {
    return vformat_to(console_write, format, args);
}

void _setcursortype(int type) {
    if (type < 0 || type > 2) return;
    Machine& m = machine();
    if (m.cursor_shape != type) ++m.activity; // the host shows the cursor differently
    m.cursor_shape = type;
}

int kbhit() {
    Machine& m = machine();
    if (m.pending_scan >= 0 || !m.keys.empty()) return 1;
    input_poll(false);
    return m.keys.empty() ? 0 : 1;
}

int getch() {
    Machine& m = machine();
    if (m.pending_scan >= 0) {
        int scan = m.pending_scan;
        m.pending_scan = -1;
        ++m.activity;
        return scan;
    }
    while (m.keys.empty()) {
        if (!host()) return 0;
        console_catches_up();
        host()->idle();
    }
    uint16_t code = m.keys.front();
    m.keys.pop_front();
    ++m.activity;
    int ascii = code & 0xFF;
    if (ascii == 0) m.pending_scan = code >> 8;
    return ascii;
}

void delay(int ms) {
    console_catches_up();
    if (ms > 0 && host()) host()->sleep_ms(ms);
}

void input_poll(bool pointer_read) {
    Host* h = host();
    if (!h) return;
    Machine& m = machine();
    h->poll(pointer_read);
    if (m.activity != m.activity_at_poll) {
        m.quiet_polls = 0;
    } else if (++m.quiet_polls >= kQuietPollsBeforeIdle) {
        m.quiet_polls = 0;
        console_catches_up();
        h->idle();
        // Whatever arrived is what this very poll's caller reads next: tell the host.
        h->poll(pointer_read);
    }
    m.activity_at_poll = m.activity;
}

void poke_cell(int offset_cells, uint16_t cell) {
    if (offset_cells < 0 || offset_cells >= kCols * kMaxRows) return;
    put_cell(offset_cells % kCols, offset_cells / kCols, static_cast<uint8_t>(cell & 0xFF),
             static_cast<uint8_t>(cell >> 8));
    video_written(1);
}

uint16_t peek_cell(int offset_cells) {
    if (offset_cells < 0 || offset_cells >= kCols * kMaxRows) return 0;
    const uint8_t* p = machine().vram + offset_cells * 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace dos
