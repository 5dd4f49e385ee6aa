// ansiview run in a pseudo-terminal: the terminal must come back exactly as it was,
// however the program ends; a terminal smaller than the screen shows a window onto it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/cp437.h"
#include "platform/vga_palette.h"
#include "tests/support/pty_child.h"
#include "tests/terminal/terminal_model.h"

namespace {

using namespace std::chrono_literals;
using pty_child::Child;

const char kRestore[] =
    "\x1b[?2026l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
const char kRestoreNoSync[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
const char kEnter[] = "\x1b[?1049h";

// `program` (ansiview by default) on `file` in an 80x50 pseudo-terminal that shows
// Unicode; a terminal that answers the capability query when `answer_query`.
bool start(Child& run, const std::string& file, bool answer_query, const char* program = ANSIVIEW) {
    pty_child::Options o;
    o.argv = {program, file};
    o.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}};
    o.unset_env = {"NOCTURNIX_CHARSET", "NOCTURNIX_NO_MOUSE"};
    if (answer_query) run.answer_once("\x1b[c", "\x1b[?2026;2$y\x1b[?62;22c");
    return run.start(o);
}

std::string art_file() {
    // One file a process: ctest runs the cases of this program side by side.
    std::string path = testing::TempDir() + "pty_art_" + std::to_string(getpid()) + ".ans";
    std::ofstream(path, std::ios::binary)
        << "\x1b[2J\x1b[1;33;44mHello\x1b[0m \x1b[5mblink\r\n\xdb\xb1";
    return path;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// How much output there was when a late reply to the capability query was typed:
// frames before it must not use synchronized output, frames after it may.
size_t output_before_late_reply = std::string::npos;

TEST(Pty, TerminalRestoredHoweverTheProgramEnds) {
    struct Case {
        const char* how;
        bool answer_query;
        void (*end)(Child&);
        bool (*status_ok)(int);
        bool sync_known = true; // the terminal said it knows mode 2026, in time or late
    };
    const Case cases[] = {
        {"a key", true, [](Child& r) { r.type("q"); },
         [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }},
        {"a key, terminal answers no query", false, [](Child& r) { r.type("\x1b[B"); },
         [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }, false},
        {"a key, terminal answers after the time limit", false,
         [](Child& r) {
             r.drain(300ms);
             output_before_late_reply = r.output().size();
             r.type("\x1b[?2026;2$y\x1b[?62c");
             r.drain(100ms);
             r.type("q");
         },
         [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }},
        {"SIGTERM", true, [](Child& r) { r.signal(SIGTERM); },
         [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGTERM; }},
        {"Ctrl+C", true, [](Child& r) { r.type("\x03"); },
         [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGINT; }},
        {"a crash", true, [](Child& r) { r.signal(SIGSEGV); },
         [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGSEGV; }},
    };
    std::string art = art_file();
    for (const Case& c : cases) {
        Child run;
        ASSERT_TRUE(start(run, art, c.answer_query)) << c.how;
        ASSERT_TRUE(run.read_until("blink")) << c.how << ": the art never showed";
        EXPECT_FALSE(run.termios_unchanged()) << c.how << ": raw mode expected while running";
        c.end(run);
        int status = run.finish();
        EXPECT_TRUE(c.status_ok(status)) << c.how << ": status " << status;
        EXPECT_TRUE(ends_with(run.output(), c.sync_known ? kRestore : kRestoreNoSync))
            << c.how << ": output does not end with the restore sequences";
        EXPECT_TRUE(run.termios_unchanged()) << c.how;
        // A late reply may turn synchronized output on for the frames after it (a
        // blink toggle can bring one before the key): judge only what came before.
        const std::string judged = run.output().substr(0, output_before_late_reply);
        output_before_late_reply = std::string::npos;
        bool synchronized = judged.find("\x1b[?2026h") != std::string::npos;
        EXPECT_EQ(synchronized, c.answer_query) << c.how << ": frames in synchronized output";
        EXPECT_EQ(run.output().find("\x1b[?62c"), std::string::npos) << c.how << ": reply echoed";
    }
}

TEST(Pty, ExitWithoutRestoreStillGivesTheTerminalBack) {
    Child run;
    ASSERT_TRUE(start(run, "", true, EXIT_HELPER));
    ASSERT_TRUE(run.read_until("blink"));
    run.type("q");
    int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_TRUE(ends_with(run.output(), kRestore));
    EXPECT_TRUE(run.termios_unchanged());
}

TEST(Pty, AStackOverflowStillGivesTheTerminalBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports a stack overflow itself";
#endif
    Child run;
    ASSERT_TRUE(start(run, "", true, EXIT_HELPER));
    ASSERT_TRUE(run.read_until("blink"));
    run.type("o");
    int status = run.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_TRUE(ends_with(run.output(), kRestore));
    EXPECT_TRUE(run.termios_unchanged());
}

TEST(Pty, StopGivesTheTerminalBackAndContinueRepaints) {
    Child run;
    ASSERT_TRUE(start(run, art_file(), true));
    ASSERT_TRUE(run.read_until("blink"));
    size_t mark = run.output().size();
    run.type("\x1a"); // Ctrl+Z
    // Restore first, then (once continued) the alternate screen again and the art.
    ASSERT_TRUE(run.read_until(kRestore, mark));
    size_t restored = run.output().find(kRestore, mark);
    run.signal(SIGCONT);
    EXPECT_TRUE(run.read_until(kEnter, restored)) << "the terminal is not taken again";
    EXPECT_TRUE(run.read_until("Hello", restored)) << "no repaint";
    run.type("q");
    int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(run.termios_unchanged());
}

// A piece longer than the screen played in an 80x24 terminal: the window keeps the row
// being written and then the cursor in view, so the last 24 of the 25 rows show, cell for
// cell as the headless path draws the same piece.
TEST(Pty, AnsiviewIn80x24ShowsTheRowsWrittenLast) {
    const std::string tag = testing::TempDir() + "pty_tall_" + std::to_string(getpid());
    {
        std::ofstream art(tag + ".ans", std::ios::binary);
        for (int line = 1; line <= 30; ++line)
            art << (line > 1 ? "\r\n" : "") << "\x1b[" << 30 + line % 8 << ";4" << line % 7
                << "mLine " << (line < 10 ? "0" : "") << line << "\x1b[0m \xb1\xdb";
    }
    const std::string command =
        std::string(ANSIVIEW) + " " + tag + ".ans --cells " + tag + ".cells";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(tag + ".cells", std::ios::binary);
    const std::string cells((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(cells.size(), 80u * 25 * 2) << "the headless screen";

    Child run;
    pty_child::Options o;
    o.argv = {ANSIVIEW, tag + ".ans"};
    o.cols = 80;
    o.rows = 24;
    o.env = {{"TERM", "xterm-256color"},
             {"LC_ALL", "C.UTF-8"},
             {"COLORTERM", "truecolor"},
             {"NOCTURNIX_BLINK", "terminal"}};
    o.unset_env = {"NOCTURNIX_CHARSET", "NOCTURNIX_NO_MOUSE", "NOCTURNIX_COLORS"};
    run.answer_once("\x1b[c", "\x1b[?2026;2$y\x1b[?62;22c");
    ASSERT_TRUE(run.start(o));
    ASSERT_TRUE(run.read_until("Line 30")) << "the last row never showed";
    run.drain(200ms);
    term_test::TerminalModel model(80, 24);
    model.feed(run.output());
    // Screen rows 1 to 24 fill the terminal; the top right cell marks the row above.
    int differ = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) {
            if (x == 79 && y == 0) continue;
            const size_t at = (static_cast<size_t>(y + 1) * 80 + static_cast<size_t>(x)) * 2;
            const uint8_t ch = static_cast<uint8_t>(cells[at]);
            const uint8_t attr = static_cast<uint8_t>(cells[at + 1]);
            const term_test::ModelCell& shown = model.at(x, y);
            const bool blank = ch == 0x20 || ch == 0x00;
            differ += shown.cp != cp437::kUnicode[ch] ||
                      (!blank && shown.fg != dos::vga_rgb(attr & 15)) ||
                      (ch != 0xDB && shown.bg != dos::vga_rgb((attr >> 4) & 7));
        }
    EXPECT_EQ(differ, 0) << "cells differ from the headless screen's rows 1 to 24";
    EXPECT_EQ(model.at(79, 0).cp, U'▲') << "no mark for the row above";
    EXPECT_FALSE(model.scrolled()) << "a frame ran off the terminal";
    run.type("q");
    const int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::remove((tag + ".ans").c_str());
    std::remove((tag + ".cells").c_str());
}

} // namespace
