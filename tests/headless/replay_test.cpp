/*
 * Drives run_routine, which runs a C++ function as the program under an emulated DOS layer, feeds
 * it the steps of a script and returns a ReplayResult with the screen cells, text, cursor, clock,
 * child runs and a key=value state dump. Each test hands keys() a step string and a small program
 * written against the dos:: calls, then checks what the result reports. Runs share the global
 * state and dos::machine(), and one test checks that a new run starts from the start values again.
 * The last test checks parse_command_line on its own, with no run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "program/state.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "tools/replay/replay.h"
#include "tools/replay/replay_args.h"

using replay::ReplayOptions;
using replay::ReplayResult;
using replay::run_routine;

namespace {

// Options as --keys would give them: ';' separates the steps, and "--keys" is the name that parse
// errors carry, as in --keys:2: unknown step "jump".
ReplayOptions keys(const char* steps, std::function<int()> program) {
    ReplayOptions o;
    o.script = steps;
    o.script_name = "--keys";
    o.separator = ';';
    o.program = std::move(program);
    return o;
}

// Returns row n of the screen text, counted from 1, with trailing spaces cut: for n = 3 it skips
// past two line feeds and takes the text up to the next one.
std::string row(const ReplayResult& r, int n) {
    std::string text = r.text();
    size_t start = 0;
    for (int i = 1; i < n; ++i)
        start = text.find('\n', start) + 1;
    std::string line = text.substr(start, text.find('\n', start) - start);
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// Matches line only as a whole line; the leading line feed lets the first line match, and a line
// feed must follow it, so a last line without one is not found.
bool has_line(const std::string& lines, const std::string& line) {
    return ("\n" + lines).find("\n" + line + "\n") != std::string::npos;
}

// Echoes typed characters until Escape.
int echo_until_escape() {
    // An extended key arrives as 0 followed by its scan code; both are read and neither is
    // printed, so key Up in a script leaves no trace on the screen.
    for (;;) {
        int c = dos::getch();
        if (c == 27) return 0;
        if (c == 0)
            dos::getch(); // the scan code of an extended key
        else
            dos::cprintf("%c", c);
    }
}

TEST(Replay, ProgramThatReturnsHasExited) {
    // Up is swallowed, so the screen shows hello! and the cursor stands at column 7, the 1-based
    // column after six characters.
    ReplayResult r = run_routine(keys("type hello;key Up;type !;key Esc", echo_until_escape));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(row(r, 1), "hello!");
    EXPECT_EQ(r.cursor_x, 7);
    EXPECT_EQ(r.cursor_y, 1);
    EXPECT_TRUE(has_line(r.state, "exited=1"));
}

TEST(Replay, RunEndsWhenTheScriptIsUsedUpAndTheProgramWaits) {
    // The script runs out while the program blocks in getch, so the run ends without an exit;
    // now_ms is 300, the wait alone, so typed keys take no emulated time.
    ReplayResult r = run_routine(keys("type ab;wait 300;type c", echo_until_escape));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(row(r, 1), "abc");
    EXPECT_EQ(r.now_ms, 300);
    EXPECT_EQ(r.rows, 25);
    EXPECT_EQ(r.cells.size(), 80u * 25 * 2);
    EXPECT_TRUE(has_line(r.state, "exited=0"));
    EXPECT_TRUE(has_line(r.state, "now_ms=300"));
}

// Marks every cell where the left button goes down, until a key arrives.
int mark_clicks() {
    // One reset, then function 3 in a loop: bit 0 of bx is the left button, cx and dx the pointer
    // position in pixels.
    dos::Regs regs;
    dos::int33(regs); // reset: limits cover the whole screen
    int was_down = 0;
    for (;;) {
        regs.ax = 3;
        dos::int33(regs);
        int down = regs.bx & 1;
        // Only the change from up to down marks a cell, so a button held across polls marks once.
        if (down && !was_down) {
            // Pixels become 1-based cells 8 pixels square: click 10 5 puts the pointer at (72,
            // 32), which gives gotoxy(10, 5).
            dos::gotoxy(regs.cx / 8 + 1, regs.dx / 8 + 1);
            dos::cprintf("X");
        }
        was_down = down;
        if (dos::kbhit()) return dos::getch();
    }
}

TEST(Replay, EveryClickIsSeenDownAndUpByAPollingLoop) {
    ReplayResult r = run_routine(keys("click 10 5;click 10 5;click 20 6;key q", mark_clicks));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 'q');
    // Each cell is a character byte then an attribute byte, so column 10, row 5 is index ((4 × 80)
    // + 9) × 2 = 658.
    EXPECT_EQ(r.cells[((4 * 80) + 9) * 2], 'X');
    EXPECT_EQ(r.cells[((5 * 80) + 19) * 2], 'X');
    // The second click on the same cell came as its own press, not a held button.
    EXPECT_EQ(dos::machine().mouse.press_count[0], 3);
}

TEST(Replay, WithoutMouseTheDriverDoesNotAnswer) {
    // Exits 1 when the reset leaves ax nonzero and 0 when it does not, so the exit status shows
    // whether a driver answered.
    auto reset_answer = [] {
        dos::Regs regs;
        dos::int33(regs);
        return regs.ax != 0 ? 1 : 0;
    };
    ReplayOptions o = keys("", reset_answer);
    EXPECT_EQ(run_routine(o).exit_status, 1);
    // With the mouse turned off, the same reset leaves ax at 0.
    o.mouse = false;
    EXPECT_EQ(run_routine(o).exit_status, 0);
}

TEST(Replay, PointerIsReportedAndShownInvertedOnlyWhileVisible) {
    // Runs once with the pointer hidden and once after a single show call.
    for (int shows : {0, 1}) {
        auto program = [shows] {
            dos::Regs regs;
            dos::int33(regs); // reset: hidden until one show
            for (int i = 0; i < shows; ++i) {
                regs.ax = 1;
                dos::int33(regs);
            }
            dos::cprintf("A");
            return dos::getch();
        };
        ReplayResult r = run_routine(keys("move 1 1;key x", program));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.pointer_shown, shows == 1);
        // cells stays as video memory holds it; cells_with_pointer overlays a shown pointer, here
        // turning attribute 0x07 of the cell holding A, where move 1 1 put it, into 0x70.
        std::vector<uint8_t> seen = r.cells_with_pointer();
        EXPECT_EQ(r.cells[0], 'A');
        EXPECT_EQ(r.cells[1], 0x07) << "video memory never holds the pointer";
        EXPECT_EQ(seen[0], 'A');
        EXPECT_EQ(seen[1], shows ? 0x70 : 0x07);
        EXPECT_TRUE(has_line(r.state, shows ? "pointer=1,1" : "pointer=hidden")) << r.state;
    }
}

TEST(Replay, ChildRunsAreRecordedWithTheirScriptedResults) {
    auto show_pictures = [] {
        // Both spawns are kept in r.runs as program and arguments, in call order, whatever they
        // return.
        int first = dos::spawn_wait("ZEB2.DAT", {"ZEB2.DAT", "ZEB4.DAT"});
        int second = dos::spawn_wait("ZEB3.DAT", {"ZEB3.DAT", "/x", "ZEB5.DAT"});
        dos::cprintf("%d %d", first, second);
        return 0;
    };
    // The one child step gives -1, which the first spawn returns; the second returns 0, as row 1
    // shows.
    ReplayResult r = run_routine(keys("child -1", show_pictures));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(row(r, 1), "-1 0");
    const std::vector<headless::ChildRun> expected = {
        {"ZEB2.DAT", {"ZEB2.DAT", "ZEB4.DAT"}},
        {"ZEB3.DAT", {"ZEB3.DAT", "/x", "ZEB5.DAT"}},
    };
    EXPECT_EQ(r.runs, expected);
}

TEST(Replay, SettleEndsAProgramThatPulsesWithoutIdling) {
    // Redraws a cell every 100 ms and reads keys only through kbhit, so it never blocks for input
    // and only the settle time can end the run.
    auto pulse = [] {
        for (int i = 0;; ++i) {
            dos::gotoxy(1, 1);
            dos::cprintf("%c", i % 2 ? '*' : ' ');
            dos::delay(100);
            if (dos::kbhit()) dos::getch();
        }
        return 0;
    };
    ReplayOptions o = keys("key a", pulse);
    o.settle_ms = 1000;
    ReplayResult r = run_routine(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.now_ms, 1100); // settled 1000 ms after the key was taken, at 100
}

TEST(Replay, ProgramThatNeverWaitsForInputIsStopped) {
    // This program never asks for input, so neither the script nor settling ends it; the host
    // stops it at kStallMs of emulated time and sets stalled.
    ReplayResult r = run_routine(keys("key a", [] {
        for (;;)
            dos::delay(1000);
        return 0;
    }));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.stalled);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.now_ms, headless::HeadlessHost::kStallMs);
}

// Regression: keys typed ahead were lost when each took longer than the settle time.
TEST(Replay, KeysTypedAheadAreAllHandledBeforeTheRunSettles) {
    // After each key it spends 700 ms of emulated time, seven 100 ms delays, polling the mouse
    // between them; all four typed keys must still reach the screen.
    auto slow_echo = [] {
        for (;;) {
            dos::Regs regs;
            regs.ax = 3;
            dos::int33(regs);
            if (dos::kbhit()) {
                dos::cprintf("%c", dos::getch());
                for (int i = 0; i < 7; ++i) {
                    dos::delay(100);
                    regs.ax = 3;
                    dos::int33(regs);
                }
            }
        }
        return 0;
    };
    ReplayResult r = run_routine(keys("type abcd", slow_echo));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(row(r, 1), "abcd");
}

// A pid-named folder holding a four-byte ZEB1.DAT, for runs that set o.dir.
class ReplayFolder : public ::testing::Test {
  protected:
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("replay_test_" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "ZEB1.DAT") << "data";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
};

TEST_F(ReplayFolder, RunsInTheFolderAndReportsTheProgramState) {
    // Opens ZEB1.DAT by a relative name, so it succeeds only when the run works inside o.dir;
    // textmode(64) switches to 50 rows, which r.rows and the cell count then show.
    auto open_and_wait = [] {
        state.dfp = std::fopen("ZEB1.DAT", "rb");
        state.currentmenu = 4;
        state.percent = 70000;
        std::memcpy(state.Title, "Night Shift", 11);
        dos::textmode(64);
        dos::getch();
        return 0;
    };
    const std::filesystem::path before = std::filesystem::current_path();
    ReplayOptions o = keys("", open_and_wait);
    o.dir = dir_.string();
    ReplayResult r = run_routine(o);
    ASSERT_TRUE(r.ok) << r.error;
    // The run enters o.dir and must give the caller back its own current folder afterwards.
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_TRUE(r.data_file_open);
    EXPECT_EQ(state.dfp, nullptr) << "the runner closes what the run left open";
    EXPECT_EQ(r.mode, 64);
    EXPECT_EQ(r.rows, 50);
    EXPECT_EQ(r.cells.size(), 80u * 50 * 2);
    for (const char* line : {"currentmenu=4", "percent=70000", "Title=Night Shift", "dfp=open",
                             "mode=64", "cursor=1,1", "exited=0", "Mouse=0", "whichmenu=0"})
        EXPECT_TRUE(has_line(r.state, line)) << line << "\n" << r.state;

    // The next run starts from the start values again.
    ReplayResult again = run_routine(keys("", [] { return 0; }));
    EXPECT_TRUE(has_line(again.state, "currentmenu=1")) << again.state;
    EXPECT_TRUE(has_line(again.state, "mode=3"));
    EXPECT_TRUE(has_line(again.state, "dfp=none"));
}

TEST(Replay, BadScriptOrFolderRunsNothing) {
    // ran records whether the program was started at all; it must stay false for both refusals.
    bool ran = false;
    auto program = [&ran] {
        ran = true;
        return 0;
    };
    ReplayOptions o = keys("", program);
    o.script = "key a\njump 3\n";
    o.script_name = "steps.txt";
    o.separator = '\n';
    ReplayResult r = run_routine(o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "steps.txt:2: unknown step \"jump\"");

    o.script = "";
    // A folder that cannot be entered fails the run, and the error carries its path.
    o.dir = "/nonexistent-folder";
    r = run_routine(o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("/nonexistent-folder"), std::string::npos) << r.error;
    EXPECT_FALSE(ran);
}

struct ArgsCase {
    std::vector<std::string> args;
    std::string error; // empty: accepted
};

TEST(ReplayArgs, CommandLines) {
    // An empty error means accepted: --keys with an empty string and --settle 0 pass, while -1 and
    // 1s do not, and --fps with no value reports its range.
    const ArgsCase cases[] = {
        {{"--keys", "key Esc"}, ""},
        {{"--script", "s.txt", "--dir", "issue", "--png", "a.png", "--settle", "0"}, ""},
        {{"--keys", ""}, ""},
        {{}, "give exactly one of --script FILE and --keys STEPS"},
        {{"--keys", "a", "--script", "s"}, "give exactly one of --script FILE and --keys STEPS"},
        {{"--keys"}, "--keys needs a value"},
        {{"--keys", "a", "--settle", "-1"}, "--settle: bad milliseconds \"-1\""},
        {{"--keys", "a", "--settle", "1s"}, "--settle: bad milliseconds \"1s\""},
        {{"--keys", "a", "--frobnicate"}, "unknown option --frobnicate"},
        {{"--keys", "a", "--speed"}, "--speed needs a rate"},
        {{"--keys", "a", "--record", ""}, "--record needs an output file"},
        {{"--keys", "a", "--record", "r.gif", "--fps"}, "--fps takes 1 to 50 frames a second"},
    };
    for (const ArgsCase& c : cases) {
        replay::CommandLine cl = replay::parse_command_line(c.args);
        EXPECT_EQ(cl.error, c.error) << ::testing::PrintToString(c.args);
    }
    // Each output option fills its own field; joined in the order c + t + st + r + a + p they give
    // ctstrap only when every value landed in its own field.
    replay::CommandLine cl = replay::parse_command_line(
        {"--script", "s.txt", "--dir", "issue", "--cells", "c", "--text", "t", "--state", "st",
         "--runs", "r", "--attrs", "a", "--png", "p", "--settle", "250", "--no-mouse"});
    EXPECT_EQ(cl.script_file, "s.txt");
    EXPECT_EQ(cl.dir, "issue");
    EXPECT_EQ(cl.cells_file + cl.text_file + cl.state_file + cl.runs_file + cl.attrs_file +
                  cl.png_file,
              "ctstrap");
    EXPECT_EQ(cl.settle_ms, 250);
    EXPECT_FALSE(cl.mouse);
}

} // namespace
