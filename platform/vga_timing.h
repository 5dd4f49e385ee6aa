// The VGA card's timing, as the hosts show the screen live or record it: 70 frames a
// second, characters with the blink bit shown 16 frames and hidden 16, the text cursor
// lit 8 frames and dark 8.
#pragma once
#include <algorithm>
#include <cstdint>

namespace dos {

constexpr int64_t kVgaHz = 70;
constexpr int64_t kBlinkFrames = 16;    // a phase of blinking characters
constexpr int64_t kCursorFrames = 8;    // a phase of the text cursor
constexpr int64_t kRetraceMs = 14;      // one frame at 70 Hz: paces loops that redraw
constexpr int64_t kPresentEveryMs = 16; // frames from a host's polls: about 60 a second

// Phases of `frames` frames since the clock's start at `ms`; even ones show.
constexpr int64_t blink_phase(int64_t ms, int64_t frames = kBlinkFrames) {
    return ms * kVgaHz / (frames * 1000);
}
constexpr bool blink_shows(int64_t ms, int64_t frames = kBlinkFrames) {
    return blink_phase(ms, frames) % 2 == 0;
}
// The first millisecond of the phase after the one at `ms`.
constexpr int64_t next_blink_toggle(int64_t ms, int64_t frames = kBlinkFrames) {
    return ((blink_phase(ms, frames) + 1) * frames * 1000 + kVgaHz - 1) / kVgaHz;
}

// Pacing of the frames a host presents from the program's polls: a loop that redraws
// at every pointer read runs at the pace of a real screen, a frame a retrace after the
// last; other polls present about 60 times a second. The time to wait before
// presenting (0: now), or -1 when this poll presents nothing.
constexpr int64_t poll_frame_wait(bool pointer_read, int64_t now, int64_t last_present) {
    if (pointer_read) return std::max<int64_t>(last_present + kRetraceMs - now, 0);
    return now - last_present >= kPresentEveryMs ? 0 : -1;
}

// Some cell of the `rows` x 80 video memory has the blink bit set.
bool has_blinking_cells(const uint8_t* vram, int rows);

} // namespace dos
