// The VGA's blink timing the hosts share, and finding blinking cells.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/vga_timing.h"

namespace {

TEST(VgaTiming, PhasesOf16And8FramesAt70Hz) {
    // 16 frames last 228.6 ms, 8 frames 114.3 ms: a toggle falls on the first whole
    // millisecond of the next phase.
    struct Case {
        int64_t ms, frames;
        bool shows;
        int64_t next_toggle;
    };
    const Case cases[] = {
        {0, dos::kBlinkFrames, true, 229},       {228, dos::kBlinkFrames, true, 229},
        {229, dos::kBlinkFrames, false, 458},    {457, dos::kBlinkFrames, false, 458},
        {458, dos::kBlinkFrames, true, 686},     {0, dos::kCursorFrames, true, 115},
        {115, dos::kCursorFrames, false, 229},   {229, dos::kCursorFrames, true, 343},
        {70000, dos::kBlinkFrames, true, 70172}, // 70 s in: 306.25 phases, no drift
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::blink_shows(c.ms, c.frames), c.shows) << c.ms << " " << c.frames;
        EXPECT_EQ(dos::next_blink_toggle(c.ms, c.frames), c.next_toggle) << c.ms << " " << c.frames;
        // The toggle is a real change: the phase before it differs from the one at it.
        EXPECT_NE(dos::blink_shows(c.next_toggle - 1, c.frames),
                  dos::blink_shows(c.next_toggle, c.frames))
            << c.ms;
    }
}

TEST(VgaTiming, FramesFromPollsArePaced) {
    struct Case {
        bool pointer_read;
        int64_t now, last_present, wait;
    };
    const Case cases[] = {
        {true, 1000, 1000, 14}, // a redrawing loop: a retrace after the last frame
        {true, 1010, 1000, 4},  {true, 1014, 1000, 0},
        {true, 2000, 1000, 0},  {false, 1015, 1000, -1}, // other polls: about 60 frames a second
        {false, 1016, 1000, 0}, {false, 5000, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::poll_frame_wait(c.pointer_read, c.now, c.last_present), c.wait)
            << c.pointer_read << " " << c.now;
}

TEST(VgaTiming, BlinkingCellsAreFoundInTheRowsOfTheMode) {
    uint8_t vram[dos::kCols * 50 * 2] = {};
    EXPECT_FALSE(dos::has_blinking_cells(vram, 50));
    vram[(dos::kCols * 49 + 79) * 2 + 1] = 0x8F; // the last cell of 80x50
    EXPECT_TRUE(dos::has_blinking_cells(vram, 50));
    EXPECT_FALSE(dos::has_blinking_cells(vram, 25)) << "outside the 25 rows";
}

} // namespace
