// The emulated PC: one global machine that the console, the ANSI interpreter, the
// mouse driver and the hosts share. Video memory is the single source of truth for
// what is on screen; hosts only read it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/output_speed.h"
#include "platform/view_focus.h"

namespace dos {

constexpr int kCols = 80;
constexpr int kMaxRows = 50;

// State of the ANSI.SYS-style interpreter on standard output.
struct AnsiState {
    enum class Phase : uint8_t { kNormal, kEscape, kParams, kQuote };
    Phase phase = Phase::kNormal;
    uint8_t attr = 0x07; // its own current attribute, reset by ESC[0m
    bool wrap = true;    // ESC[=7h / ESC[=7l
    int params[16] = {}; // parameter values, each kept in one byte (mod 256)
    int nparams = 0;
    uint8_t quote = 0; // closing quote while inside a quoted string of ESC[...p
    int saved_x = 0, saved_y = 0;
    bool operator==(const AnsiState&) const = default;
};

// State of the INT 33h mouse driver model. Positions are the driver's virtual pixels,
// 8 per text cell in both text modes.
struct MouseState {
    bool installed = false; // the host has a pointer device
    int x = 0, y = 0;       // current position
    int buttons = 0;        // bit 0 left, bit 1 right, bit 2 middle
    int hide_level = -1;    // 0 = visible; below 0 hidden (reset leaves it at -1)
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    int press_count[3] = {}, release_count[3] = {};
    int press_x[3] = {}, press_y[3] = {}, release_x[3] = {}, release_y[3] = {};
    int mickey_x = 0, mickey_y = 0; // motion counters since the last read
    int ratio_x = 8, ratio_y = 16;
    int protect_x1 = 0, protect_y1 = 0, protect_x2 = -1, protect_y2 = -1;
    // Wheel notches since the last pointer status read (down positive), reported in BH
    // of function 3 once the program has asked for the wheel (function 11h).
    int wheel = 0;
    bool wheel_api = false;
};

struct Machine {
    // Text video memory as at segment B800h: cell (c, r) at ((r-1)*80 + (c-1))*2,
    // character byte then attribute byte.
    uint8_t vram[kCols * kMaxRows * 2] = {};
    int mode = 3; // 3: 80x25, 64: 80x50
    int rows = 25;
    int cursor_x = 0, cursor_y = 0; // 0-based screen cell, shared by console and ANSI
    int cursor_shape = 2;           // 0 hidden, 2 normal underline
    // Console output window, 1-based inclusive screen cells.
    int win_left = 1, win_top = 1, win_right = 80, win_bottom = 25;
    uint8_t attr = 0x07;        // console current attribute
    uint8_t normal_attr = 0x07; // attribute under the cursor at start, blink cleared
    AnsiState ansi;
    MouseState mouse;
    std::deque<uint16_t> keys; // BIOS key buffer: low byte ASCII (0 for extended), high scan
    int pending_scan = -1;     // scan code getch() owes after returning 0 for an extended key
    int bells = 0;             // bells sounded since the host last looked
    // Console output speed in bytes a second (0: instant), and the output time not yet
    // passed on to the host, in byte-milliseconds: bytes x 1000, so that owed / speed
    // is whole milliseconds and nothing is lost to rounding.
    uint32_t output_speed = kDefaultOutputSpeed;
    uint64_t output_owed = 0;
    // Counts every change a program makes (video memory, cursor, stdout, mouse,
    // keys taken). The idle detector compares it between two input polls.
    uint64_t activity = 0;
    uint64_t video_changes = 0;      // counts writes to video memory (hosts diff on it)
    uint64_t mode_sets = 0;          // counts text mode switches: a new screen begins
    ViewFocus view_focus;            // what the person works with (platform/view_focus.h)
    uint64_t view_focus_sets = 0;    // counts set_view_focus and follow_output calls
    bool view_focus_current = false; // the focus was set since the last mode switch
    // Idle detector: activity seen at the previous input poll, and how many polls in
    // a row have seen no change since.
    uint64_t activity_at_poll = 0;
    int quiet_polls = 0;
};

// The one machine. reset_machine() gives power-on state: mode 3, a blank screen in
// light grey on black, empty key buffer, no pointer device installed, counters at 0.
// The attached host is kept.
Machine& machine();
void reset_machine();

// --- For hosts: feeding input in ---

// The BIOS keyboard buffer holds 15 keys (16 words, one always left free).
constexpr size_t kKeyBufferKeys = 15;

// A key as the BIOS buffer holds it: ascii in the low byte (0 for an extended key),
// scan code in the high byte. Counts as activity (input arrived). A key typed while
// the buffer is full is dropped and the bell sounds, as on the PC; false then.
bool push_key(uint16_t code);
// The pointer device moved to driver pixel (x, y) with these buttons down. The
// driver clamps the position to its limits, counts presses and releases and the
// motion in mickeys. Ignored while no pointer device is installed.
void mouse_input(int x, int y, int buttons);
void set_mouse_installed(bool present);
// The wheel turned `notches` (down positive, up negative). The driver counts them
// until the program reads the pointer status. Counts as input arriving.
void mouse_wheel(int notches);

} // namespace dos
