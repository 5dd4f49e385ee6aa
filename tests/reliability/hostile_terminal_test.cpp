// The reader in a real (pseudo-)terminal that misbehaves: signals of every kind, a stop
// and a continue, a hang-up, resizes, a window too small, and standard streams that are
// no terminal. However it ends, the terminal is given back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "tests/reliability/reader_pty.h"

namespace {

using namespace std::chrono_literals;

using pty_child::Child;
using reader_pty::kEnter;
using reader_pty::kRestore;

const std::string& folder() {
    static const std::string kDir = reader_pty::issue_folder(std::string(400000, '\xFA'));
    return kDir;
}

// Starts the reader and brings it to the main menu.
void start_at_main_menu(Child& s, const pty_child::Options& o = reader_pty::options(folder())) {
    ASSERT_TRUE(s.start(o));
    ASSERT_TRUE(s.read_until("Midnight Circuit")) << "the design chooser never showed";
    s.type("1");
    ASSERT_TRUE(s.read_until("Credits")) << "the main menu never showed";
    s.drain(100ms);
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(HostileTerminal, EveryWayOutGivesTheTerminalBack) {
    struct Case {
        const char* how;
        std::function<void(Child&)> end;
        int signal; // the signal that ends it; 0: a normal exit with status 0
    };
    const Case cases[] = {
        {"Escape and a key",
         [](Child& s) {
             s.type("\x1b");
             ASSERT_TRUE(s.read_until("Press a key to quit!"));
             s.type("x");
         },
         0},
        {"SIGHUP", [](Child& s) { s.signal(SIGHUP); }, SIGHUP},
        {"SIGTERM", [](Child& s) { s.signal(SIGTERM); }, SIGTERM},
        {"SIGINT", [](Child& s) { s.signal(SIGINT); }, SIGINT},
        {"SIGQUIT", [](Child& s) { s.signal(SIGQUIT); }, SIGQUIT},
        {"Ctrl+C typed", [](Child& s) { s.type("\x03"); }, SIGINT},
        {"a crash", [](Child& s) { s.signal(SIGSEGV); }, SIGSEGV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Child s;
        start_at_main_menu(s);
        EXPECT_FALSE(s.termios_unchanged()) << "raw mode expected while running";
        c.end(s);
        int status = 0;
        ASSERT_TRUE(s.wait_end(&status)) << "the reader did not end";
        if (c.signal == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            // Only the farewell, as plain text, follows the restore.
            const size_t restored = s.output().rfind(kRestore);
            ASSERT_NE(restored, std::string::npos);
            const std::string after = s.output().substr(restored + sizeof kRestore - 1);
            EXPECT_NE(after.find("Thanks for reading NOCTURNIX #5"), std::string::npos) << after;
            EXPECT_EQ(after.find('\x1b'), std::string::npos) << after;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
            EXPECT_TRUE(ends_with(s.output(), kRestore));
        }
        EXPECT_TRUE(s.termios_unchanged());
    }
}

TEST(HostileTerminal, AHangUpEndsTheReaderAtOnce) {
    // As the controlling terminal, a hang-up also signals SIGHUP; otherwise the reader
    // only sees its input end: while it waits for input, and in the art viewer's
    // prompt, which pulses with delays.
    const struct {
        bool controlling;
        bool in_prompt;
    } cases[] = {{true, false}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::string(c.controlling ? "controlling terminal" : "no controlling terminal") +
            (c.in_prompt ? ", in the art prompt" : ", in the main menu"));
        Child s;
        pty_child::Options o = reader_pty::options(folder());
        o.controlling = c.controlling;
        start_at_main_menu(s, o);
        if (c.in_prompt) {
            s.type("\x1b[B\x1b[B\r");
            ASSERT_TRUE(s.read_until("PRESS A KEY"));
        }
        s.hang_up();
        int status = 0;
        ASSERT_TRUE(s.wait_end(&status)) << "the reader goes on without its terminal";
        if (c.controlling) {
            EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) ||
                        (WIFEXITED(status) && WEXITSTATUS(status) == 0))
                << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
    }
}

// The program has used no CPU for a while: it waits for something.
bool waits(const Child& s) {
    const long before = s.cpu_ticks();
    std::this_thread::sleep_for(300ms);
    return s.cpu_ticks() == before;
}

// A long ANSI piece: rows of colours, each row different, so every frame while it
// plays changes the whole screen.
std::string long_piece() {
    const std::string path = testing::TempDir() + "stall_" + std::to_string(getpid()) + ".ans";
    std::ofstream out(path, std::ios::binary);
    for (int row = 0; row < 40000; ++row)
        out << "\x1b[" << 30 + row % 8 << ";" << 40 + (row / 8) % 8 << "m"
            << std::string(79, static_cast<char>('A' + row % 26)) << "\r\n";
    return path;
}

// A terminal that stops reading (a frozen SSH link, a hung window) holds the program in
// its writes, but an end signal still ends it within a second or two, and the
// terminal's modes come back though the restoring bytes cannot be written.
TEST(HostileTerminal, ASignalEndsAProgramWhoseTerminalStoppedReading) {
    const std::pair<const char*, std::function<void(Child&)>> cases[] = {
        {"the reader, repainting after resizes",
         [](Child& s) {
             start_at_main_menu(s);
             // Each resize repaints the whole screen; the terminal takes a few at most.
             for (int i = 0; i < 8; ++i) {
                 s.resize(50 + (i % 2) * 2, 80 + (i % 2) * 2);
                 ASSERT_TRUE(pty_child::eventually([&s] { return waits(s); }));
             }
         }},
        {"ansiview, playing a long piece",
         [](Child& s) {
             pty_child::Options o;
             o.argv = {ANSIVIEW, long_piece(), "--instant"};
             o.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}};
             ASSERT_TRUE(s.start(o));
             ASSERT_TRUE(pty_child::eventually([&s] { return waits(s); }));
         }},
    };
    for (const auto& [how, stall] : cases) {
        SCOPED_TRACE(how);
        Child s;
        stall(s);
        if (HasFatalFailure()) return;
        s.signal(SIGTERM);
        EXPECT_TRUE(pty_child::eventually([&s] { return s.ended(); }, 10s))
            << "the signal did not end it while its terminal did not read";
        EXPECT_TRUE(s.termios_unchanged()) << "the terminal's modes are not given back";
        const int status = s.finish();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
}

TEST(HostileTerminal, AStopGivesTheTerminalBackAndContinueTakesItAgain) {
    const std::pair<const char*, std::function<void(Child&)>> stops[] = {
        {"SIGTSTP", [](Child& s) { s.signal(SIGTSTP); }},
        {"Ctrl+Z typed", [](Child& s) { s.type("\x1a"); }},
    };
    for (const auto& [how, stop] : stops) {
        SCOPED_TRACE(how);
        Child s;
        start_at_main_menu(s);
        const size_t mark = s.output().size();
        stop(s);
        ASSERT_TRUE(s.read_until(kRestore, mark));
        EXPECT_TRUE(pty_child::eventually([&s] { return s.stopped(); }))
            << "the reader did not stop";
        EXPECT_TRUE(s.termios_unchanged()) << "the shell gets the terminal as it was";
        const size_t restored = s.output().size();
        s.signal(SIGCONT);
        EXPECT_TRUE(s.read_until(kEnter, restored)) << "the terminal is not taken again";
        EXPECT_TRUE(s.read_until("Credits", restored)) << "no repaint";
        EXPECT_FALSE(s.termios_unchanged()) << "raw mode again";
        s.signal(SIGTERM);
        int status = 0;
        ASSERT_TRUE(s.wait_end(&status));
        EXPECT_TRUE(s.termios_unchanged());
    }
}

TEST(HostileTerminal, ResizesRepaintAndATooSmallWindowShowsANotice) {
    Child s;
    start_at_main_menu(s);
    size_t mark = s.output().size();
    s.resize(60, 100);
    EXPECT_TRUE(s.read_until("\x1b[2J", mark)) << "a resize repaints everything";
    EXPECT_TRUE(s.read_until("Credits", mark));

    mark = s.output().size();
    s.resize(8, 30);
    EXPECT_TRUE(s.read_until("nocturnix needs 40x12", mark));
    s.type("\x1b[C"); // behind the notice a key waits: Logos does not open unseen
    s.drain(300ms);
    EXPECT_EQ(s.output().find("Credits", mark), std::string::npos) << "drawn behind the notice";
    EXPECT_EQ(s.output().find("By Vexkirra", mark), std::string::npos);

    mark = s.output().size();
    s.resize(50, 80);
    EXPECT_TRUE(s.read_until("Credits", mark)) << "the picture did not come back";
    EXPECT_TRUE(s.read_until("By Vexkirra", mark)) << "the key typed behind the notice";

    s.signal(SIGTERM);
    int status = 0;
    ASSERT_TRUE(s.wait_end(&status));
    EXPECT_TRUE(s.termios_unchanged());
}

// Random terminal input: bytes (no signal keys), control sequences with random
// parameters and finals, and mouse reports with any numbers. An Escape only ever
// starts a sequence, so the reader stays in the main menu and what it opens from there.
std::string garbage(std::mt19937& rng, size_t size) {
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::string out;
    while (out.size() < size) {
        const int kind = pick(10);
        if (kind == 0) {
            out += "\x1b[";
            for (int n = pick(8); n > 0; --n)
                out += "0123456789;<?>$"[pick(15)];
            out += static_cast<char>(0x40 + pick(0x3F));
        } else if (kind == 1) {
            out += "\x1bO";
            out += static_cast<char>(0x40 + pick(0x3F));
        } else if (kind == 2) {
            out += "\x1b[<" + std::to_string(pick(128)) + ";" + std::to_string(pick(300) - 20) +
                   ";" + std::to_string(pick(300) - 20) + (pick(2) ? "M" : "m");
        } else {
            char c;
            do {
                c = static_cast<char>(pick(256));
            } while (c == '\x03' || c == '\x1a' || c == '\x1c' || c == '\x1b');
            out += c;
        }
    }
    return out;
}

// A flood of garbage from the terminal: the reader never crashes, echoes nothing raw,
// and ends normally afterwards.
TEST(HostileTerminal, AFloodOfGarbageInputIsTakenInStride) {
    Child s;
    start_at_main_menu(s);
    std::mt19937 rng(5);
    for (int chunk = 0; chunk < 64; ++chunk) {
        ASSERT_TRUE(s.type(garbage(rng, 1024))) << "the reader stopped taking input";
        s.drain(5ms);
    }
    s.drain(500ms);
    // Whatever it is showing, Escapes and a key bring the end.
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 7 && !ended; ++i) {
        s.type("\x1b");
        ended = s.wait_end(&status, 1500ms);
    }
    if (!ended) {
        s.type("x");
        ended = s.wait_end(&status);
    }
    ASSERT_TRUE(ended) << "the reader did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Up to the restore: typing after the end is the terminal's own echo.
    const size_t restored = s.output().rfind(kRestore);
    ASSERT_NE(restored, std::string::npos);
    int queries = 0;
    EXPECT_EQ(reader_pty::first_foreign_piece(s.output().substr(0, restored), &queries), "");
    EXPECT_TRUE(s.termios_unchanged());
}

// Replies to other programs' queries that come late, while the reader runs: a colour
// (OSC, ended by ST or BEL), a graphics reply (APC), a setting (DCS, whose "1" would
// choose design 1). The design chooser takes none of them as keys, and still takes keys.
TEST(HostileTerminal, RepliesMeantForOtherProgramsAreNoKeys) {
    Child s;
    ASSERT_TRUE(s.start(reader_pty::options(folder())));
    ASSERT_TRUE(s.read_until("Midnight Circuit")) << "the design chooser never showed";
    s.drain(100ms);
    const size_t mark = s.output().size();
    ASSERT_TRUE(s.type("\x1b]11;rgb:0000/0000/0000\x1b\\"
                       "\x1b]10;rgb:aaaa/aaaa/aaaa\a"
                       "\x1b_Gi=31;OK\x1b\\"
                       "\x1bP1$r0m\x1b\\"));
    s.drain(500ms);
    EXPECT_FALSE(s.ended()) << "taken for Escape: the reader quit";
    EXPECT_EQ(s.output().find("Credits", mark), std::string::npos) << "a design was chosen";
    s.type("2");
    EXPECT_TRUE(s.read_until("Credits", mark)) << "keys are no longer taken";
    s.signal(SIGTERM);
    int status = 0;
    EXPECT_TRUE(s.wait_end(&status));
}

TEST(HostileTerminal, StreamsThatAreNoTerminalGetAClearMessage) {
    const std::pair<const char*, pty_child::Options> cases[] = {
        {"standard input from /dev/null",
         [] {
             pty_child::Options o = reader_pty::options(folder());
             o.stdin_null = true;
             return o;
         }()},
        {"standard output into a pipe",
         [] {
             pty_child::Options o = reader_pty::options(folder());
             o.stdout_pipe = true;
             return o;
         }()},
    };
    for (const auto& [how, o] : cases) {
        SCOPED_TRACE(how);
        Child s;
        ASSERT_TRUE(s.start(o));
        int status = 0;
        ASSERT_TRUE(s.wait_end(&status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(s.output().find("nocturnix: run me in a terminal"), std::string::npos)
            << s.output();
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "no escape sequences";
        EXPECT_EQ(s.piped(), "");
        EXPECT_TRUE(s.termios_unchanged());
    }
}

} // namespace
