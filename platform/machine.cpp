/*
 * Holds the one global machine and host pointer and feeds host input into it. Keys go to the
 * bounded BIOS buffer, and pointer moves and wheel turns update the driver state. Each accepted
 * input bumps activity so the idle detector sees a change. The view focus setters count their
 * calls and mark the focus current.
 */
#include "platform/machine.h"

#include <algorithm>

#include "platform/host.h"

namespace dos {

namespace {

Machine the_machine;
Host* the_host = nullptr;

// Keeps the low 16 bits as a signed value: 40000 becomes -25536.
int wrap16(int64_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

} // namespace

Machine& machine() {
    return the_machine;
}

void reset_machine() {
    the_machine = Machine{};
    // The BIOS leaves a blank screen in light grey on black.
    for (int i = 0; i < kCols * kMaxRows; ++i) {
        the_machine.vram[2 * i] = ' ';
        the_machine.vram[2 * i + 1] = 0x07;
    }
}

bool push_key(uint16_t code) {
    // A full buffer drops the key and sounds the bell instead; activity is not bumped then.
    if (the_machine.keys.size() >= kKeyBufferKeys) {
        ++the_machine.bells;
        if (the_host) the_host->bell();
        return false;
    }
    the_machine.keys.push_back(code);
    ++the_machine.activity;
    return true;
}

void mouse_input(int x, int y, int buttons) {
    MouseState& ms = the_machine.mouse;
    if (!ms.installed) return;
    int nx = std::clamp(x, ms.min_x, ms.max_x);
    int ny = std::clamp(y, ms.min_y, ms.max_y);
    int nb = buttons & 7;
    // Nothing changed: no counters move and no activity is counted.
    if (nx == ms.x && ny == ms.y && nb == ms.buttons) return;
    // Motion counters in mickeys: ratio_x mickeys per 8 pixels across, ratio_y down.
    // They are 16-bit counters in the driver and wrap like them.
    ms.mickey_x = wrap16(ms.mickey_x + static_cast<int64_t>(nx - ms.x) * ms.ratio_x / 8);
    ms.mickey_y = wrap16(ms.mickey_y + static_cast<int64_t>(ny - ms.y) * ms.ratio_y / 8);
    ms.x = nx;
    ms.y = ny;
    // Only edges count: a press records where it happened, a release likewise, and a held button
    // changes nothing.
    for (int b = 0; b < 3; ++b) {
        bool was = (ms.buttons >> b) & 1, now = (nb >> b) & 1;
        if (!was && now) {
            ++ms.press_count[b];
            ms.press_x[b] = nx;
            ms.press_y[b] = ny;
        } else if (was && !now) {
            ++ms.release_count[b];
            ms.release_x[b] = nx;
            ms.release_y[b] = ny;
        }
    }
    ms.buttons = nb;
    ++the_machine.activity;
}

void mouse_wheel(int notches) {
    MouseState& ms = the_machine.mouse;
    if (!ms.installed || notches == 0) return;
    // Notches are clamped to the signed byte that BH reports, -128 to 127.
    ms.wheel = std::clamp(ms.wheel + notches, -128, 127);
    ++the_machine.activity;
}

void set_mouse_installed(bool present) {
    the_machine.mouse.installed = present;
}

void attach_host(Host* h) {
    the_host = h;
}

Host* host() {
    return the_host;
}

void set_view_focus(const ViewFocus& focus) {
    the_machine.view_focus = focus;
    ++the_machine.view_focus_sets;
    the_machine.view_focus_current = true;
}

void follow_output() {
    the_machine.view_focus = ViewFocus{};
    ++the_machine.view_focus_sets;
    the_machine.view_focus_current = true;
}

const ViewFocus& view_focus() {
    return the_machine.view_focus;
}

bool blink_costs_nothing() {
    return the_host != nullptr && the_host->blink_costs_nothing();
}

} // namespace dos
