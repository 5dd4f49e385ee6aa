// ansiview run in a pseudo-terminal: the terminal must come back exactly as it was,
// however the program ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/pty_child.h"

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

} // namespace
