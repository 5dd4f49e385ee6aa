// The INT 33h mouse driver model. Positions are the driver's virtual pixels, 8 per
// text cell across and down in both text modes.
#include "platform/dos.h"
#include "platform/idle.h"
#include "platform/machine.h"
#include "platform/pointer_view.h"

#include <algorithm>
#include <utility>

namespace dos {

namespace {

constexpr int kScreenWidth = kCols * 8;

// Register values are 16-bit; positions and limits are signed.
int s16(uint16_t v) {
    return static_cast<int16_t>(v);
}
uint16_t u16(int v) {
    return static_cast<uint16_t>(v);
}

// Records a change of driver state the program made, for the idle detector.
void changed(bool really) {
    if (really) ++machine().activity;
}

void move_to(MouseState& ms, int x, int y) {
    int nx = std::clamp(x, ms.min_x, ms.max_x), ny = std::clamp(y, ms.min_y, ms.max_y);
    changed(nx != ms.x || ny != ms.y);
    ms.x = nx;
    ms.y = ny;
}

void reset(MouseState& ms, Regs& r) {
    bool installed = ms.installed;
    int buttons = ms.buttons;
    ms = MouseState{};
    ms.installed = installed;
    ms.buttons = buttons; // the buttons are held, whatever the driver does
    ms.max_x = kScreenWidth - 1;
    ms.max_y = machine().rows * 8 - 1;
    ms.x = kScreenWidth / 2;
    ms.y = machine().rows * 8 / 2;
    changed(true);
    r.ax = 0xFFFF;
    r.bx = 3;
}

// Functions 5 and 6: presses or releases of button BX since the last such call.
void button_info(MouseState& ms, Regs& r, int* counts, const int* xs, const int* ys) {
    int b = r.bx;
    r.ax = u16(ms.buttons);
    if (b < 0 || b > 2) {
        r.bx = 0;
        r.cx = u16(ms.x);
        r.dx = u16(ms.y);
        return;
    }
    r.bx = u16(counts[b]);
    r.cx = u16(xs[b]);
    r.dx = u16(ys[b]);
    counts[b] = 0;
}

void set_limits(MouseState& ms, int lo, int hi, bool vertical) {
    if (lo > hi) std::swap(lo, hi);
    if (vertical) {
        changed(lo != ms.min_y || hi != ms.max_y);
        ms.min_y = lo;
        ms.max_y = hi;
    } else {
        changed(lo != ms.min_x || hi != ms.max_x);
        ms.min_x = lo;
        ms.max_x = hi;
    }
    move_to(ms, ms.x, ms.y);
}

} // namespace

void int33(Regs& r) {
    MouseState& ms = machine().mouse;
    if (!ms.installed) return; // no driver answers: the registers stay as they were
    switch (r.ax) {
    case 0: reset(ms, r); break;
    case 1: // show: one step towards visible, never beyond it
        if (ms.hide_level < 0) {
            ++ms.hide_level;
            changed(true);
        }
        break;
    case 2: // hide: nests
        if (ms.hide_level > -32768) {
            --ms.hide_level;
            changed(true);
        }
        break;
    case 3: // position and buttons as they are now; an input poll
        input_poll(true);
        // With the wheel asked for, BH holds the notches since the last read.
        r.bx = u16(ms.buttons | (ms.wheel_api ? (ms.wheel & 0xFF) << 8 : 0));
        ms.wheel = 0;
        r.cx = u16(ms.x);
        r.dx = u16(ms.y);
        break;
    case 4: move_to(ms, s16(r.cx), s16(r.dx)); break;
    case 5: button_info(ms, r, ms.press_count, ms.press_x, ms.press_y); break;
    case 6: button_info(ms, r, ms.release_count, ms.release_x, ms.release_y); break;
    case 7: set_limits(ms, s16(r.cx), s16(r.dx), false); break;
    case 8: set_limits(ms, s16(r.cx), s16(r.dx), true); break;
    case 9: break; // graphics pointer shape: nothing to do in text mode
    case 11:       // motion since the last read, in mickeys
        r.cx = u16(ms.mickey_x);
        r.dx = u16(ms.mickey_y);
        ms.mickey_x = ms.mickey_y = 0;
        break;
    case 15:
        ms.ratio_x = s16(r.cx);
        ms.ratio_y = s16(r.dx);
        break;
    case 16: // conditional-off area: kept, the text pointer ignores it
        ms.protect_x1 = s16(r.cx);
        ms.protect_y1 = s16(r.dx);
        ms.protect_x2 = s16(r.si);
        ms.protect_y2 = s16(r.di);
        break;
    case 0x11: // wheel support check, as the wheel extension of the DOS drivers had it
        ms.wheel_api = true;
        ms.wheel = 0;
        r.ax = 0x574D; // "WM"
        r.bx = 0;
        r.cx = 1; // a wheel
        break;
    default: break;
    }
}

bool pointer_visible() {
    const MouseState& ms = machine().mouse;
    return ms.installed && ms.hide_level == 0 && ms.x >= 0 && ms.x < kScreenWidth && ms.y >= 0 &&
           ms.y < machine().rows * 8;
}

int pointer_column() {
    return machine().mouse.x / 8;
}

int pointer_row() {
    return machine().mouse.y / 8;
}

uint16_t pointer_cell_view(uint16_t cell) {
    return static_cast<uint16_t>((cell & 0x77FF) ^ 0x7700);
}

} // namespace dos
