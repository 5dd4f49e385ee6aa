// The picture program on screen: how it judges input, and real runs in a
// pseudo-terminal that click, resize and fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/pty_child.h"

#include "tools/vgashow/picture_input.h"

namespace {

struct InputCase {
    const char* name;
    std::string bytes;
    InputVerdict verdict;
};

TEST(PictureInput, KeysAndPressesEndReleasesAndMotionDoNot) {
    const InputCase cases[] = {
        {"a letter", "x", InputVerdict::kEnds},
        {"an arrow key", "\x1b[A", InputVerdict::kEnds},
        {"Enter", "\r", InputVerdict::kEnds},
        {"SGR left press", "\x1b[<0;10;5M", InputVerdict::kEnds},
        {"SGR right press", "\x1b[<2;1;1M", InputVerdict::kEnds},
        {"SGR wheel", "\x1b[<64;3;3M", InputVerdict::kEnds},
        {"SGR release", "\x1b[<0;10;5m", InputVerdict::kIgnored},
        {"SGR motion", "\x1b[<32;10;5M", InputVerdict::kIgnored},
        {"two releases", "\x1b[<0;1;1m\x1b[<2;1;1m", InputVerdict::kIgnored},
        {"release then key", "\x1b[<0;1;1mq", InputVerdict::kEnds},
        {"release then press", "\x1b[<0;1;1m\x1b[<0;1;1M", InputVerdict::kEnds},
        {"X10 press", std::string("\x1b[M") + char(32) + "!!", InputVerdict::kEnds},
        {"X10 release", std::string("\x1b[M") + char(32 + 3) + "!!", InputVerdict::kIgnored},
        {"lone Escape", "\x1b", InputVerdict::kIncomplete},
        {"half an SGR report", "\x1b[<0;1", InputVerdict::kIncomplete},
        {"release, half a report", "\x1b[<0;1;1m\x1b[<", InputVerdict::kIncomplete},
        {"half an X10 report", "\x1b[M ", InputVerdict::kIncomplete},
        {"a broken report is a key", "\x1b[<0;x", InputVerdict::kEnds},
        {"a report longer than any is a key", "\x1b[<0;1;" + std::string(40, '1'),
         InputVerdict::kEnds},
    };
    for (const InputCase& c : cases)
        EXPECT_EQ(judge_input(c.bytes), c.verdict) << c.name;
}

// What the program keeps of its input between reads: only an unfinished report, never
// the whole reports before it, which it would otherwise read again at every read.
TEST(PictureInput, WholeReportsThatEndNothingAreJudgedOnce) {
    const std::string releases = "\x1b[<0;1;1m\x1b[<0;12;30m";
    const struct {
        std::string bytes;
        size_t judged;
    } cases[] = {
        {releases, releases.size()},
        {releases + "\x1b[<0;1", releases.size()},
        {"\x1b[<0;1", 0},
        {releases + "q", releases.size()},
    };
    for (const auto& c : cases) {
        size_t judged = 99;
        judge_input(c.bytes, &judged);
        EXPECT_EQ(judged, c.judged) << c.bytes.substr(1);
    }
}

// vgashow with `args` in an 80x25 pseudo-terminal of a UTF-8 xterm, with `env` set
// over that (an empty value unsets a variable).
bool start(pty_child::Child& run, const std::vector<std::string>& args,
           const std::map<std::string, std::string>& env = {}) {
    pty_child::Options o;
    o.argv = {VGASHOW};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.rows = 25;
    o.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}};
    o.unset_env = {"NOCTURNIX_NO_MOUSE", "NOCTURNIX_GRAPHICS", "NOCTURNIX_COLORS",
                   "NOCTURNIX_CHARSET",  "NOCTURNIX_BLINK",    "COLORTERM",
                   "KITTY_WINDOW_ID",    "TERM_PROGRAM"};
    for (const auto& [name, value] : env) {
        if (value.empty()) {
            o.env.erase(name);
            o.unset_env.push_back(name);
        } else {
            o.env[name] = value;
        }
    }
    return run.start(o);
}

const std::vector<std::string> kTitleArgs = {"-SUPPRESS", "-Q", "-M", "320x200x256"};

// Pictures drawn so far: each a cleared screen followed by a screenful of symbols.
size_t drawings(const std::string& output) {
    size_t count = 0, at = 0;
    const std::string clear = "\x1b[0m\x1b[2J";
    while ((at = output.find(clear, at)) != std::string::npos) {
        const size_t next = output.find(clear, at + clear.size());
        const size_t end = next == std::string::npos ? output.size() : next;
        if (end - at > 2000) ++count;
        at += clear.size();
    }
    return count;
}

bool wait_for_drawings(pty_child::Child& run, size_t count) {
    return run.wait_for([&run, count] { return drawings(run.output()) >= count; });
}

std::string picture() {
    static const std::string kPath = [] {
        char tmpl[] = "/tmp/vgashow-display-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        const std::string cmd =
            std::string(VGA_ART) + " " + dir + "/o.gif " + dir + "/c.gif " + dir + "/p.gif";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return dir + "/p.gif";
    }();
    return kPath;
}

// The exit status, or -1 when it did not end (or ended by a signal).
int exit_status(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The end of what it wrote, to see why it did not end as it should.
std::string tail(const std::string& output) {
    return output.substr(output.size() > 600 ? output.size() - 600 : 0);
}

TEST(VgaShowDisplay, AClickEndsThePictureAndMouseReportingIsOffAfter) {
    pty_child::Child run;
    ASSERT_TRUE(start(run, {"-SUPPRESS", "-Q", "-M", "320x200x256", picture()}));
    ASSERT_TRUE(wait_for_drawings(run, 1)) << run.output().size();
    EXPECT_NE(run.output().find("\x1b[?1000h\x1b[?1006h"), std::string::npos);
    ASSERT_TRUE(run.type("\x1b[<0;20;10M"));
    EXPECT_EQ(exit_status(run.finish()), 0) << tail(run.output());
    const std::string& out = run.output();
    EXPECT_NE(out.find("\x1b[?1006l\x1b[?1000l", out.rfind("\x1b[?1000h")), std::string::npos);
}

TEST(VgaShowDisplay, DrawsWithQuadrantsAsWellAsHalves) {
    pty_child::Child run;
    ASSERT_TRUE(start(run, {"-SUPPRESS", "-Q", "-M", "320x200x256", picture()}));
    ASSERT_TRUE(wait_for_drawings(run, 1));
    ASSERT_TRUE(run.type("q"));
    EXPECT_EQ(exit_status(run.finish()), 0) << tail(run.output());
    size_t quadrants = 0;
    // U+2596 to U+259F in UTF-8: E2 96 96 to E2 96 9F.
    for (size_t at = 0; (at = run.output().find("\xe2\x96", at)) != std::string::npos; at += 2) {
        const auto third = static_cast<unsigned char>(run.output()[at + 2]);
        if (third >= 0x96 && third <= 0x9f) ++quadrants;
    }
    EXPECT_GT(quadrants, 100u);
}

// A graphics method named, or kitty's window variable, in a terminal whose name the
// graphics library does not know: the picture is drawn with that method all the same.
TEST(VgaShowDisplay, ForcedGraphicsDrawInATerminalOfAnyName) {
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        std::string introducer;
    } cases[] = {
        {"NOCTURNIX_GRAPHICS=kitty", {{"NOCTURNIX_GRAPHICS", "kitty"}}, "\x1b_G"},
        {"NOCTURNIX_GRAPHICS=sixel", {{"NOCTURNIX_GRAPHICS", "sixel"}}, "\x1bP"},
        {"KITTY_WINDOW_ID=1", {{"KITTY_WINDOW_ID", "1"}}, "\x1b_G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child::Child run;
        ASSERT_TRUE(start(run, {"-SUPPRESS", "-Q", "-M", "320x200x256", picture()}, c.env));
        EXPECT_TRUE(wait_for_drawings(run, 1)) << run.output().size() << " bytes written";
        const size_t cleared = run.output().rfind("\x1b[2J");
        EXPECT_NE(run.output().find(c.introducer, cleared), std::string::npos)
            << tail(run.output());
        ASSERT_TRUE(run.type("x"));
        EXPECT_EQ(exit_status(run.finish()), 0) << tail(run.output());
    }
}

TEST(VgaShowDisplay, ARedrawFollowsAResize) {
    pty_child::Child run;
    ASSERT_TRUE(start(run, {"-SUPPRESS", "-Q", "-M", "320x200x256", picture()}));
    ASSERT_TRUE(wait_for_drawings(run, 1));
    run.resize(40, 120);
    ASSERT_TRUE(wait_for_drawings(run, 2)) << "no second drawing after the resize";
    ASSERT_TRUE(run.type("q"));
    EXPECT_EQ(exit_status(run.finish()), 0) << tail(run.output());
    // The new drawing is placed for the larger screen: it uses rows the first
    // (at 25 rows) could not.
    EXPECT_NE(run.output().find("\x1b[35;"), std::string::npos);
}

// A terminal that says it is enormous: the picture takes no more than a 320x200 picture
// can use (a drawing of bounded size, at once), and the terminal is given back.
TEST(VgaShowDisplay, AnEnormousTerminalGetsAPictureOfBoundedSize) {
    for (const char* method : {"symbols", "sixel"}) { // kitty's bound is sixel's
        SCOPED_TRACE(method);
        pty_child::Child run;
        pty_child::Options o;
        o.argv = {VGASHOW, "-SUPPRESS", "-Q", "-M", "320x200x256", picture()};
        o.rows = o.cols = 65535;
        o.env = {{"TERM", "xterm-256color"},
                 {"LC_ALL", "C.UTF-8"},
                 {"COLORTERM", "truecolor"},
                 {"NOCTURNIX_GRAPHICS", method}};
        o.unset_env = {"NOCTURNIX_NO_MOUSE", "NOCTURNIX_COLORS", "NOCTURNIX_CHARSET"};
        ASSERT_TRUE(run.start(o));
        ASSERT_TRUE(wait_for_drawings(run, 1)) << tail(run.output());
        run.drain(std::chrono::milliseconds(200));
        EXPECT_LT(run.output().size(), 16u << 20) << "bytes for one drawing";
        ASSERT_TRUE(run.type("x"));
        EXPECT_EQ(exit_status(run.finish()), 0) << tail(run.output());
        const std::string& out = run.output();
        EXPECT_NE(out.find("\x1b[?1006l\x1b[?1000l", out.rfind("\x1b[?1000h")), std::string::npos);
        EXPECT_EQ(out.rfind("\x1b[?1049l"), out.size() - 8) << tail(out);
    }
}

// A crash while the picture is up (a library's abort, say) still gives the terminal back.
TEST(VgaShowDisplay, ACrashGivesTheTerminalBack) {
    for (int sig : {SIGABRT, SIGSEGV}) {
        SCOPED_TRACE(strsignal(sig));
        pty_child::Child run;
        std::vector<std::string> args = kTitleArgs;
        args.push_back(picture());
        ASSERT_TRUE(start(run, args));
        ASSERT_TRUE(wait_for_drawings(run, 1));
        run.signal(sig);
        int status = 0;
        ASSERT_TRUE(run.wait_end(&status));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        const std::string& out = run.output();
        EXPECT_EQ(out.rfind("\x1b[?1049l"), out.size() - 8) << tail(out);
        EXPECT_NE(out.find("\x1b[?1000l", out.rfind("\x1b[?1000h")), std::string::npos);
        EXPECT_TRUE(run.termios_unchanged());
    }
}

TEST(VgaShowDisplay, AnErrorLeavesOnlyItsMessageOnTheShellScreen) {
    pty_child::Child run;
    ASSERT_TRUE(start(run, {"-SUPPRESS", "-Q", "-M", "320x200x256", "/nonexistent/picture.gif"}));
    // The pause is on the alternate screen, which it leaves when a key comes.
    ASSERT_TRUE(run.read_until("(press a key)")) << run.output();
    ASSERT_TRUE(run.type("q"));
    EXPECT_EQ(exit_status(run.finish()), 1) << tail(run.output());
    const std::string& out = run.output();
    const size_t alternate = out.find("\x1b[?1049h"), back = out.rfind("\x1b[?1049l");
    ASSERT_NE(alternate, std::string::npos);
    ASSERT_NE(back, std::string::npos);
    const std::string shell = out.substr(0, alternate) + out.substr(back);
    EXPECT_NE(shell.find("vgashow: cannot open /nonexistent/picture.gif"), std::string::npos)
        << shell;
    EXPECT_EQ(shell.find("press a key"), std::string::npos) << shell;
    EXPECT_NE(out.find("(press a key)", alternate), std::string::npos);
}

// The picture program draws as the reader does in the same terminal: the same mouse,
// colours and characters from the same environment.
TEST(VgaShowDisplay, FollowsTheReadersTerminalPolicy) {
    const auto count = [](const std::string& out, const std::string& part) {
        size_t n = 0;
        for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1))
            ++n;
        return n;
    };
    const auto above_ascii = [](const std::string& out) {
        return std::count_if(out.begin(), out.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        bool mouse;
        std::function<void(const std::string&)> check;
    } cases[] = {
        {"a UTF-8 xterm",
         {},
         true,
         [&](const std::string& out) {
             EXPECT_GT(count(out, "\x1b[38;5;"), 100u);
             EXPECT_GT(above_ascii(out), 1000);
         }},
        {"TERM=dumb", {{"TERM", "dumb"}}, false, nullptr},
        {"no TERM", {{"TERM", ""}}, false, nullptr},
        {"TERM=linux", {{"TERM", "linux"}}, false, nullptr},
        {"NOCTURNIX_NO_MOUSE=1", {{"NOCTURNIX_NO_MOUSE", "1"}}, false, nullptr},
        {"NOCTURNIX_NO_MOUSE=0", {{"NOCTURNIX_NO_MOUSE", "0"}}, true, nullptr},
        {"NOCTURNIX_COLORS=16",
         {{"NOCTURNIX_COLORS", "16"}, {"COLORTERM", "truecolor"}},
         true,
         [&](const std::string& out) {
             EXPECT_EQ(count(out, ";5;") + count(out, ";2;"), 0u);
             EXPECT_GT(count(out, "\x1b[3") + count(out, "\x1b[9"), 100u);
         }},
        {"NOCTURNIX_COLORS=24bit",
         {{"NOCTURNIX_COLORS", "24bit"}},
         true,
         [&](const std::string& out) { EXPECT_GT(count(out, "\x1b[38;2;"), 100u); }},
        {"LANG=C",
         {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C"}},
         true,
         [&](const std::string& out) {
             EXPECT_EQ(above_ascii(out), 0);
             EXPECT_GT(out.size(), 4000u) << "drawn in letters";
         }},
        {"NOCTURNIX_CHARSET=cp437",
         {{"NOCTURNIX_CHARSET", "cp437"}},
         true,
         [&](const std::string& out) {
             // The half blocks and the full block as the code page's own bytes.
             EXPECT_EQ(out.find('\xe2'), std::string::npos);
             EXPECT_GT(count(out, "\xdf") + count(out, "\xdc") + count(out, "\xdd") +
                           count(out, "\xde") + count(out, "\xdb"),
                       100u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child::Child run;
        std::vector<std::string> args = kTitleArgs;
        args.push_back(picture());
        ASSERT_TRUE(start(run, args, c.env));
        ASSERT_TRUE(wait_for_drawings(run, 1)) << tail(run.output());
        ASSERT_TRUE(run.type("q"));
        EXPECT_EQ(exit_status(run.finish()), 0) << tail(run.output());
        EXPECT_EQ(run.output().find("\x1b[?1000h") != std::string::npos, c.mouse);
        if (c.check) c.check(run.output());
    }
}

// A variable set to a value it does not take is refused by name, as the reader refuses
// it, before anything is drawn.
TEST(VgaShowDisplay, RefusesAValueAVariableDoesNotTake) {
    const struct {
        const char* name;
        const char* value;
        const char* message;
    } cases[] = {
        {"NOCTURNIX_NO_MOUSE", "yes", "NOCTURNIX_NO_MOUSE=yes: use 1 or 0"},
        {"NOCTURNIX_COLORS", "8", "NOCTURNIX_COLORS=8: use 16, 256, 24bit or truecolor"},
        {"NOCTURNIX_GRAPHICS", "ascii-art",
         "NOCTURNIX_GRAPHICS=ascii-art: use pixels, kitty, sixel, text or symbols"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pty_child::Child run;
        std::vector<std::string> args = kTitleArgs;
        args.push_back(picture());
        ASSERT_TRUE(start(run, args, {{c.name, c.value}}));
        ASSERT_TRUE(run.read_until("(press a key)")) << tail(run.output());
        ASSERT_TRUE(run.type("q"));
        EXPECT_EQ(exit_status(run.finish()), 2) << tail(run.output());
        EXPECT_NE(run.output().find(c.message), std::string::npos) << tail(run.output());
        EXPECT_EQ(drawings(run.output()), 0u);
    }
}

} // namespace
