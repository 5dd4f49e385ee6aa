// What the reader sees of the PC: the text console (conio), standard output through
// the ANSI.SYS-style interpreter, the keyboard, delays, the INT 33h mouse driver,
// running a program and the free-memory query.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/view_focus.h"

namespace dos {

// --- Console ---
void textmode(int mode); // 3: 80x25, 64: 80x50
void window(int left, int top, int right, int bottom);
void clrscr();
void textcolor(int color);      // 0-15, +128 blink
void textbackground(int color); // 0-7
void gotoxy(int x, int y);      // 1-based, window-relative
int wherex();
int wherey();
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int vcprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
void _setcursortype(int type); // 0 hidden, 2 normal
// The display blinks cells with the blink bit by itself at no cost (the host says so):
// a program may then show a pulse as such a blink instead of rewriting its cells, so
// that a screen at rest costs nothing to show. False without a host.
bool blink_costs_nothing();
// kbhit() with no key waiting is an input poll (see platform/idle.h): the host may
// take input then, and is told to idle when the program spins with nothing to do.
int kbhit();
// Waits in host()->idle() until a key arrives. Without a host and with no key waiting
// it returns 0 at once instead of hanging (tests rely on that).
int getch();
void delay(int ms); // host()->sleep_ms(ms); returns at once without a host

// --- Standard output: a DOS text stream read by the ANSI interpreter ---
void write_stdout(uint8_t byte);
// Writes the bytes as write_stdout() one at a time with a kbhit() after each would, and
// stops after the first byte after which a key is waiting: true then, with the bytes
// written in `written`. Bytes between two tests that cannot bring new input (the
// host's output_run_limit()) go to the interpreter as one run.
bool write_stdout_until_key(const uint8_t* data, size_t n, size_t* written);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- Text video memory at B800h ---
void poke_cell(int offset_cells, uint16_t cell); // low byte character, high attribute
uint16_t peek_cell(int offset_cells);

// --- INT 33h mouse driver ---
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};
// Functions 0-9, 11, 15, 16 and 11h (the wheel extension: after it, function 3
// returns the wheel notches since the last read in BH); others are ignored. Without a pointer
// device (set_mouse_installed(false)) no driver answers and the registers stay as they were.
// Function 3 is an input poll, like kbhit() with no key waiting.
void int33(Regs& regs);

// --- Programs ---
// Runs `file` by exactly that name with `argv` and waits; -1 when it could not start.
// Goes through host()->run_child() when a host is attached, else run_program().
int spawn_wait(const std::string& file, const std::vector<std::string>& argv);
// Bytes free for allocation as a DOS program saw them: 640 KB less the program's
// loaded image, and no more than the machine has available.
uint32_t free_memory();

} // namespace dos
