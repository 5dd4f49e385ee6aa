// Recording a run as an animated GIF: frames on the virtual clock, only what changed
// stored, blink at its rate, the pointer where the driver shows it, the last frame held.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "hosts/headless/recorder.h"
#include "platform/dos.h"
#include "tests/support/picture_files.h"
#include "tools/replay/replay.h"

namespace {

using testpic::Animation;
using testpic::Picture;

std::string temp_gif(const std::string& name) {
    return testing::TempDir() + "recorder_" + std::to_string(getpid()) + "_" + name + ".gif";
}

// Runs `program` headless with the script `steps`, recorded at `fps`; the GIF read back.
Animation record(const std::string& name, const char* steps, std::function<int()> program,
                 int fps = 10) {
    replay::ReplayOptions o;
    o.script = steps;
    o.script_name = "--keys";
    o.separator = ';';
    o.program = std::move(program);
    o.record_gif = temp_gif(name);
    o.record_fps = fps;
    replay::ReplayResult r = replay::run_routine(o);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.record_error, "");
    Animation a;
    std::string error;
    EXPECT_TRUE(testpic::read_gif(o.record_gif, a, error)) << error;
    std::remove(o.record_gif.c_str());
    return a;
}

// The colour of one pixel, 0xRRGGBB.
uint32_t pixel(const Picture& p, int x, int y) {
    const uint8_t* at = &p.rgb[static_cast<size_t>((y * p.width + x) * 3)];
    return static_cast<uint32_t>(at[0] << 16 | at[1] << 8 | at[2]);
}

// Lit pixels in one cell of an 8x16 screen (1-based column and row).
int lit_in_cell(const Picture& p, int col, int row) {
    int lit = 0;
    for (int y = (row - 1) * 16; y < row * 16; ++y)
        for (int x = (col - 1) * 8; x < col * 8; ++x)
            lit += pixel(p, x, y) != 0;
    return lit;
}

int print_at_times() {
    dos::textmode(3);
    dos::gotoxy(1, 1);
    dos::cprintf("one");
    dos::delay(300);
    dos::gotoxy(1, 3);
    dos::cprintf("two");
    dos::delay(250);
    dos::gotoxy(1, 5);
    dos::cprintf("three");
    return 0;
}

TEST(Recorder, FramesFollowTheVirtualClockAndStoreOnlyWhatChanged) {
    Animation a = record("clock", "", print_at_times);
    ASSERT_EQ(a.width, 640);
    ASSERT_EQ(a.height, 400);
    EXPECT_FALSE(a.loops);
    ASSERT_EQ(a.frames.size(), 3u);
    // "one" from 0 to 300 ms, "two" from 300 until the frame after "three" came at
    // 550 ms, which is held.
    EXPECT_EQ(a.frames[0].delay_cs, 30);
    EXPECT_EQ(a.frames[1].delay_cs, 30);
    EXPECT_EQ(a.frames[2].delay_cs, headless::ScreenRecorder::kHoldMs / 10);
    EXPECT_GT(lit_in_cell(a.frames[0].picture, 1, 1), 0);
    EXPECT_EQ(lit_in_cell(a.frames[0].picture, 1, 3), 0);
    EXPECT_GT(lit_in_cell(a.frames[1].picture, 1, 3), 0);
    EXPECT_EQ(lit_in_cell(a.frames[1].picture, 1, 5), 0);
    EXPECT_GT(lit_in_cell(a.frames[2].picture, 5, 5), 0);
    // The first frame is the whole screen; later ones only the cells written.
    EXPECT_EQ(a.frames[0].width * a.frames[0].height, 640 * 400);
    EXPECT_EQ(std::vector<int>(
                  {a.frames[1].left, a.frames[1].top, a.frames[1].width, a.frames[1].height}),
              std::vector<int>({0, 32, 24, 16}));
    EXPECT_EQ(std::vector<int>(
                  {a.frames[2].left, a.frames[2].top, a.frames[2].width, a.frames[2].height}),
              std::vector<int>({0, 64, 40, 16}));
}

// A blinking X at the top left for 1.8 s: 1.8 s ends in an off phase.
int blink_for_a_while() {
    dos::textmode(3);
    dos::textcolor(15 + 128);
    dos::cprintf("X");
    dos::delay(1800);
    return 0;
}

TEST(Recorder, BlinkShownAtItsRateAndTheLastFrameShowsIt) {
    for (int fps : {10, 50}) {
        Animation a = record("blink" + std::to_string(fps), "", blink_for_a_while, fps);
        ASSERT_GE(a.frames.size(), 8u) << fps;
        int64_t shown = 0;
        for (size_t i = 0; i + 1 < a.frames.size(); ++i) {
            const bool on = lit_in_cell(a.frames[i].picture, 1, 1) > 0;
            EXPECT_EQ(on, i % 2 == 0) << fps << " fps, frame " << i;
            // A phase lasts 16 of 70 VGA frames, 228.6 ms, give or take a frame.
            if (i > 0 && i + 2 < a.frames.size()) {
                EXPECT_NEAR(a.frames[i].delay_cs * 10, 228.6, 1000.0 / fps) << fps << " " << i;
            }
            shown += a.frames[i].delay_cs;
        }
        EXPECT_NEAR(static_cast<double>(shown) * 10, 1800, 1000.0 / fps) << fps;
        // The last phase was off, yet the held last frame shows the character.
        EXPECT_EQ(lit_in_cell(a.frames[a.frames.size() - 2].picture, 1, 1), 0) << fps;
        EXPECT_GT(lit_in_cell(a.frames.back().picture, 1, 1), 0) << fps;
    }
}

// Shows the driver's pointer and polls it until Escape.
int show_pointer_until_escape() {
    dos::textmode(3);
    dos::Regs r;
    dos::int33(r); // reset
    r = {};
    r.ax = 1; // show
    dos::int33(r);
    for (;;) {
        dos::Regs status;
        status.ax = 3;
        dos::int33(status);
        if (dos::kbhit() && dos::getch() == 27) return 0;
        dos::delay(50);
    }
}

TEST(Recorder, PointerDrawnWhereTheDriverShowsIt) {
    Animation a = record("pointer", "move 2 2;wait 300;move 10 5;wait 300;key Esc",
                         show_pointer_until_escape);
    ASSERT_GE(a.frames.size(), 2u);
    // A blank cell under the pointer shows in inverted colours: all light grey.
    const Picture& first = a.frames.front().picture;
    const Picture& last = a.frames.back().picture;
    EXPECT_EQ(pixel(first, 8 + 3, 16 + 7), 0xAAAAAAu);
    EXPECT_EQ(lit_in_cell(first, 2, 2), 8 * 16);
    EXPECT_EQ(first.lit_pixels(), 8 * 16);
    EXPECT_EQ(pixel(last, 9 * 8 + 3, 4 * 16 + 7), 0xAAAAAAu);
    EXPECT_EQ(lit_in_cell(last, 10, 5), 8 * 16);
    EXPECT_EQ(last.lit_pixels(), 8 * 16);
}

int switch_modes() {
    dos::textmode(3);
    dos::cprintf("25 rows");
    dos::delay(200);
    dos::textmode(64);
    dos::cprintf("50 rows");
    dos::delay(200);
    return 0;
}

TEST(Recorder, ModeChangeRedrawsTheWholePictureAtItsSize) {
    Animation a = record("modes", "", switch_modes);
    ASSERT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(a.height, 400);
    EXPECT_EQ(a.frames[1].width * a.frames[1].height, 640 * 400);
    // 8x8 glyphs now: the text is in the first 8 pixel rows only.
    int lit_below = 0;
    for (int x = 0; x < 56; ++x)
        for (int y = 8; y < 16; ++y)
            lit_below += pixel(a.frames[1].picture, x, y) != 0;
    EXPECT_EQ(lit_below, 0);
    EXPECT_GT(a.frames[1].picture.lit_pixels(), 0);
}

int wait_very_long() {
    dos::textmode(3);
    dos::delay(700 * 1000);
    return 0;
}

TEST(Recorder, WaitLongerThanAFrameCanHoldIsSplit) {
    // A GIF frame lasts at most 655.35 s. The run is stopped as stalled after the
    // delay, and the time is all there.
    Animation a = record("long", "", wait_very_long);
    int64_t total = 0;
    for (const testpic::Frame& f : a.frames) {
        EXPECT_LE(f.delay_cs, 65535);
        total += f.delay_cs;
    }
    EXPECT_EQ(total, 70000 + headless::ScreenRecorder::kHoldMs / 10);
    EXPECT_EQ(a.frames.size(), 2u);
}

// A blinking X for an hour: some hundred bytes of GIF a second.
int blink_for_an_hour() {
    dos::textmode(3);
    dos::textcolor(15 + 128);
    dos::cprintf("X");
    dos::delay(3'600'000);
    return 0;
}

// At its bound the recording stops: the animation ends at the frame taken last, its
// size near the bound, and the run itself goes on to its end.
TEST(Recorder, ARecordingStopsAtItsBound) {
    replay::ReplayOptions o;
    o.program = blink_for_an_hour;
    o.record_gif = temp_gif("bound");
    o.record_fps = 50;
    o.record_max_bytes = 5'000;
    replay::ReplayResult r = replay::run_routine(o);
    EXPECT_EQ(r.record_error, "");
    ASSERT_GT(r.record_stopped_ms, 0);
    EXPECT_GT(r.now_ms, r.record_stopped_ms + 60'000) << "the run went on";
    Animation a;
    std::string error;
    ASSERT_TRUE(testpic::read_gif(o.record_gif, a, error, false)) << error;
    EXPECT_LT(std::filesystem::file_size(o.record_gif), 6'000u);
    EXPECT_EQ(a.length_cs(), (r.record_stopped_ms + headless::ScreenRecorder::kHoldMs) / 10);
    std::remove(o.record_gif.c_str());
}

TEST(Recorder, UnwritableFileIsReportedAndTheRunGoesOn) {
    replay::ReplayOptions o;
    o.program = print_at_times;
    o.record_gif = "/nonexistent/folder/run.gif";
    replay::ReplayResult r = replay::run_routine(o);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.exited);
    EXPECT_NE(r.record_error.find("/nonexistent/folder/run.gif"), std::string::npos)
        << r.record_error;
}

} // namespace
