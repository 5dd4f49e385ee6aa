#include "pointer/mouse.h"

#include <algorithm>

#include "program/state.h"
#include "platform/dos.h"

namespace {

// The module's single register pack, shared by every operation.
dos::Regs reg;

// Wheel notches seen by status reads and not yet taken, when the driver has a wheel.
bool wheel_driver = false;
int wheel_notches = 0;

void call_driver(uint16_t function) {
    reg.ax = function;
    dos::int33(reg);
}

// A status read: the wheel's notches in BH are kept aside, BX keeps the buttons alone.
void read_status() {
    call_driver(3);
    if (!wheel_driver) return;
    wheel_notches = std::clamp(wheel_notches + static_cast<int8_t>(reg.bx >> 8), -32768, 32767);
    reg.bx &= 0xFF;
}

int16_t s16(uint16_t v) {
    return static_cast<int16_t>(v);
}
uint16_t u16(int16_t v) {
    return static_cast<uint16_t>(v);
}

} // namespace

int InitMouse() {
    call_driver(0);
    const int found = reg.ax != 0 ? 1 : 0;
    wheel_notches = 0;
    wheel_driver = false;
    if (found) {
        call_driver(0x11);
        wheel_driver = reg.ax == 0x574D;
    }
    return found;
}

int16_t take_mouse_wheel() {
    const int n = wheel_notches;
    wheel_notches = 0;
    return static_cast<int16_t>(n);
}

void ShowMouse() {
    if (!state.Mouse) return;
    call_driver(1);
}

void HideMouse() {
    if (!state.Mouse) return;
    call_driver(2);
}

void GetMouseStatus(int16_t* x, int16_t* y, int16_t* button) {
    if (!state.Mouse) return;
    read_status();
    *x = s16(reg.cx);
    *y = s16(reg.dx);
    *button = s16(reg.bx);
}

void GetTextMouseStatus(int16_t* x, int16_t* y, int16_t* button) {
    if (!state.Mouse) return;
    read_status();
    // Unsigned division by the 8 units of a text cell.
    *x = static_cast<int16_t>((reg.cx >> 3) + 1);
    *y = static_cast<int16_t>((reg.dx >> 3) + 1);
    *button = s16(reg.bx);
}

void SetMousePosition(int16_t x, int16_t y) {
    if (!state.Mouse) return;
    reg.cx = u16(x);
    reg.dx = u16(y);
    call_driver(4);
}

void SetMouseMinMaxY(int16_t ymin, int16_t ymax) {
    if (!state.Mouse) return;
    reg.cx = u16(ymin);
    reg.dx = u16(ymax);
    call_driver(8);
}

void SetMouseMinMaxX(int16_t xmin, int16_t xmax) {
    if (!state.Mouse) return;
    reg.cx = u16(xmin);
    reg.dx = u16(xmax);
    call_driver(7);
}

static void button_info(uint16_t function, int16_t* button, int16_t* buttonstatus, int16_t* presses,
                        int16_t* x, int16_t* y) {
    if (!state.Mouse) return;
    reg.bx = u16(*button);
    call_driver(function);
    *buttonstatus = s16(reg.ax);
    *presses = s16(reg.bx);
    *x = s16(reg.cx);
    *y = s16(reg.dx);
}

void GetMouseButtonPressInfo(int16_t* button, int16_t* buttonstatus, int16_t* presses, int16_t* x,
                             int16_t* y) {
    button_info(5, button, buttonstatus, presses, x, y);
}

void GetMouseButtonReleaseInfo(int16_t* button, int16_t* buttonstatus, int16_t* presses, int16_t* x,
                               int16_t* y) {
    button_info(6, button, buttonstatus, presses, x, y);
}

void GetMouseMotionCounters(int16_t* xcounter, int16_t* ycounter) {
    if (!state.Mouse) return;
    call_driver(11);
    *xcounter = s16(reg.cx);
    *ycounter = s16(reg.dx);
}

void SetMouseMickeyRatio(int16_t x, int16_t y) {
    if (!state.Mouse) return;
    if (x < 0 || x > 32766) {
        dos::printf("\nSetMouseMickeyRatio Error : X value out of range\n");
        return;
    }
    if (y < 0 || y > 32765) {
        dos::printf("\nSetMouseMickeyRatio Error : Y value out of range\n");
        return;
    }
    reg.cx = u16(x);
    reg.dx = u16(y);
    call_driver(15);
}

void SetMouseProtectPosition(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!state.Mouse) return;
    reg.cx = u16(x1);
    reg.dx = u16(y1);
    reg.si = u16(x2);
    reg.di = u16(y2);
    call_driver(16);
}

void MouseGraphicArrow() {
    if (!state.Mouse) return;
    // Graphics-mode pointer: screen mask, then cursor mask, hot spot (-1, -1). The
    // driver model keeps the text pointer, so only the call is made.
    reg.bx = u16(-1);
    reg.cx = u16(-1);
    call_driver(9);
}
