// The picture program on screen: how it judges input, and real runs in a
// pseudo-terminal that click, resize and fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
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
    };
    for (const InputCase& c : cases)
        EXPECT_EQ(judge_input(c.bytes), c.verdict) << c.name;
}

// vgashow with `args` in an 80x25 pseudo-terminal.
bool start(pty_child::Child& run, const std::vector<std::string>& args) {
    pty_child::Options o;
    o.argv = {VGASHOW};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.rows = 25;
    o.env = {{"TERM", "xterm-256color"}};
    o.unset_env = {"NOCTURNIX_NO_MOUSE", "NOCTURNIX_GRAPHICS"};
    return run.start(o);
}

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

} // namespace
