// The picture program on screen: how it judges input, and real runs in a
// pseudo-terminal that click, resize and fail.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// vgashow in a pseudo-terminal: output collected as it comes, input and size changes
// sent by the test.
class PtyRun {
  public:
    explicit PtyRun(const std::vector<std::string>& args) {
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            setenv("TERM", "xterm-256color", 1);
            unsetenv("NOCTURNIX_NO_MOUSE");
            unsetenv("NOCTURNIX_GRAPHICS");
            std::vector<char*> argv{const_cast<char*>(VGASHOW)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(VGASHOW, argv.data());
            _exit(127);
        }
    }
    ~PtyRun() {
        if (status_ == -1) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
        close(master_);
    }
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    // Reads until `count` pictures (a cleared screen followed by a screenful) have
    // come, or the program ended, or 20 s passed.
    bool wait_for_drawings(size_t count) {
        return wait_until([&] { return drawings() >= count; });
    }
    bool wait_for_text(const std::string& text) {
        return wait_until([&] { return output_.find(text) != std::string::npos; });
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws); // the kernel sends SIGWINCH
    }
    // Waits up to 20 s for the end; -1 when it did not end.
    int finish() {
        wait_until([] { return false; });
        return status_;
    }
    const std::string& output() const { return output_; }

  private:
    // Reads until `done`, or the program ended, or 20 s passed (a slow sanitizer build
    // on a busy machine is far quicker than that).
    template <typename Done> bool wait_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (status_ == -1 && !done() && std::chrono::steady_clock::now() < deadline)
            read(50);
        return done();
    }
    size_t drawings() const {
        // A picture: the clear that starts it, then at least a few rows of symbols.
        size_t count = 0, at = 0;
        const std::string clear = "\x1b[0m\x1b[2J";
        while ((at = output_.find(clear, at)) != std::string::npos) {
            const size_t next = output_.find(clear, at + clear.size());
            const size_t end = next == std::string::npos ? output_.size() : next;
            if (end - at > 2000) ++count;
            at += clear.size();
        }
        return count;
    }
    void read(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) > 0) {
            char buf[8192];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) output_.append(buf, static_cast<size_t>(n));
            // The far side closed while the program still ends: do not spin.
            if (n <= 0) usleep(static_cast<useconds_t>(timeout_ms) * 1000);
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            // What it wrote before it ended is still in the pty.
            for (pollfd q{master_, POLLIN, 0}; poll(&q, 1, 0) > 0;) {
                char buf[8192];
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n <= 0) break;
                output_.append(buf, static_cast<size_t>(n));
            }
        }
    }

    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string output_;
};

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
    PtyRun run({"-SUPPRESS", "-Q", "-M", "320x200x256", picture()});
    ASSERT_TRUE(run.wait_for_drawings(1)) << run.output().size();
    EXPECT_NE(run.output().find("\x1b[?1000h\x1b[?1006h"), std::string::npos);
    run.send("\x1b[<0;20;10M");
    EXPECT_EQ(exit_status(run.finish()), 0) << tail(run.output());
    const std::string& out = run.output();
    EXPECT_NE(out.find("\x1b[?1006l\x1b[?1000l", out.rfind("\x1b[?1000h")), std::string::npos);
}

TEST(VgaShowDisplay, DrawsWithQuadrantsAsWellAsHalves) {
    PtyRun run({"-SUPPRESS", "-Q", "-M", "320x200x256", picture()});
    ASSERT_TRUE(run.wait_for_drawings(1));
    run.send("q");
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
    PtyRun run({"-SUPPRESS", "-Q", "-M", "320x200x256", picture()});
    ASSERT_TRUE(run.wait_for_drawings(1));
    run.resize(120, 40);
    ASSERT_TRUE(run.wait_for_drawings(2)) << "no second drawing after the resize";
    run.send("q");
    EXPECT_EQ(exit_status(run.finish()), 0) << tail(run.output());
    // The new drawing is placed for the larger screen: it uses rows the first
    // (at 25 rows) could not.
    EXPECT_NE(run.output().find("\x1b[35;"), std::string::npos);
}

TEST(VgaShowDisplay, AnErrorLeavesOnlyItsMessageOnTheShellScreen) {
    PtyRun run({"-SUPPRESS", "-Q", "-M", "320x200x256", "/nonexistent/picture.gif"});
    // The pause is on the alternate screen, which it leaves when a key comes.
    ASSERT_TRUE(run.wait_for_text("(press a key)")) << run.output();
    run.send("q");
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
