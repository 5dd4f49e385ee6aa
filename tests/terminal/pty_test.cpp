// ansiview run in a pseudo-terminal: the terminal must come back exactly as it was,
// however the program ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char kRestore[] =
    "\x1b[?2026l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
const char kRestoreNoSync[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
const char kEnter[] = "\x1b[?1049h";

class PtyRun {
  public:
    explicit PtyRun(bool answer_query) : answer_query_(answer_query) {}
    ~PtyRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    bool start(const std::string& file, const char* program = ANSIVIEW) {
        winsize ws{};
        ws.ws_row = 50;
        ws.ws_col = 80;
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) return false;
        tcgetattr(master_, &before_);
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            close(master_);
            close(slave);
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1); // a terminal that shows Unicode
            unsetenv("NOCTURNIX_CHARSET");
            unsetenv("NOCTURNIX_NO_MOUSE");
            execl(program, program, file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(slave);
        return pid_ > 0;
    }

    // Reads output until it holds `text` (or the time is up); answers the query.
    bool read_until(const std::string& text, size_t from = 0, int timeout_ms = 3000) {
        for (int waited = 0; waited < timeout_ms; waited += 10) {
            if (output_.find(text, from) != std::string::npos) return true;
            if (!read_some(10)) return output_.find(text, from) != std::string::npos;
        }
        return false;
    }

    // Reads until the program has closed the terminal, then reaps it.
    int finish() {
        for (int waited = 0; waited < 5000 && read_some(10); waited += 10) {
        }
        int status = 0;
        for (int waited = 0; waited < 5000; waited += 10) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            usleep(10 * 1000);
        }
        ADD_FAILURE() << "the program did not end";
        return -1; // the destructor kills it
    }

    void type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void signal(int sig) { kill(pid_, sig); }
    const std::string& output() const { return output_; }

    bool termios_unchanged() const {
        termios after{};
        tcgetattr(master_, &after);
        return after.c_iflag == before_.c_iflag && after.c_oflag == before_.c_oflag &&
               after.c_lflag == before_.c_lflag && after.c_cflag == before_.c_cflag &&
               std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc) == 0;
    }

  private:
    // False once the other side is gone.
    bool read_some(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return true;
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, static_cast<size_t>(n));
        if (answer_query_ && !answered_ && output_.find("\x1b[c") != std::string::npos) {
            answered_ = true;
            type("\x1b[?2026;2$y\x1b[?62;22c");
        }
        return true;
    }

    bool answer_query_;
    bool answered_ = false;
    int master_ = -1;
    pid_t pid_ = -1;
    termios before_{};
    std::string output_;
};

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
        void (*end)(PtyRun&);
        bool (*status_ok)(int);
        bool sync_known = true; // the terminal said it knows mode 2026, in time or late
    };
    const Case cases[] = {
        {"a key", true, [](PtyRun& r) { r.type("q"); },
         [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }},
        {"a key, terminal answers no query", false, [](PtyRun& r) { r.type("\x1b[B"); },
         [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }, false},
        {"a key, terminal answers after the time limit", false,
         [](PtyRun& r) {
             usleep(300 * 1000);
             r.read_until("\x01", 0, 30); // take in what came so far (0x01 never comes)
             output_before_late_reply = r.output().size();
             r.type("\x1b[?2026;2$y\x1b[?62c");
             usleep(100 * 1000);
             r.type("q");
         },
         [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }},
        {"SIGTERM", true, [](PtyRun& r) { r.signal(SIGTERM); },
         [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGTERM; }},
        {"Ctrl+C", true, [](PtyRun& r) { r.type("\x03"); },
         [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGINT; }},
        {"a crash", true, [](PtyRun& r) { r.signal(SIGSEGV); },
         [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGSEGV; }},
    };
    std::string art = art_file();
    for (const Case& c : cases) {
        PtyRun run(c.answer_query);
        ASSERT_TRUE(run.start(art)) << c.how;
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
    PtyRun run(true);
    ASSERT_TRUE(run.start("", EXIT_HELPER));
    ASSERT_TRUE(run.read_until("blink"));
    run.type("q");
    int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_TRUE(ends_with(run.output(), kRestore));
    EXPECT_TRUE(run.termios_unchanged());
}

TEST(Pty, StopGivesTheTerminalBackAndContinueRepaints) {
    PtyRun run(true);
    ASSERT_TRUE(run.start(art_file()));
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
