// The real `nocturnix` in a pseudo-terminal, the way a shell with job control runs it:
// a session leader owns the terminal and the reader runs in a process group of its own
// in the foreground, so that stop signals really stop it. The test plays the terminal:
// it reads everything the reader writes, types, resizes, signals and hangs up.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace pty_session {

// What the terminal host writes to give the terminal back (mouse reporting was on,
// synchronized output never announced since the test answers no query).
inline const char kRestore[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
inline const char kEnter[] = "\x1b[?1049h";

// What the terminal host writes when a picture program gives the terminal back: a
// soft reset, the whole screen as scroll region, origin and insert modes off, ASCII
// character sets, colours reset.
inline const char kChildReset[] = "\x1b[!p\x1b[r\x1b[?6l\x1b[4l\x1b(B\x1b)B\x0f\x1b[0m";

// A scratch issue folder: `data` as ZEB1.DAT and `picture_program` (a shell script,
// by default one that shows nothing) as both picture programs. Removed again when the
// test program ends.
inline std::string issue_folder(const std::string& data,
                                const std::string& picture_program = "exit 0\n") {
    struct Scratch {
        std::vector<std::string> dirs;
        ~Scratch() {
            for (const std::string& d : dirs)
                std::filesystem::remove_all(d);
        }
    };
    static Scratch scratch;
    char tmpl[] = "/tmp/nocturnix-pty-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    scratch.dirs.push_back(dir);
    std::ofstream(dir + "/ZEB1.DAT", std::ios::binary) << data;
    for (const char* program : {"ZEB2.DAT", "ZEB3.DAT"}) {
        const std::string path = dir + "/" + program;
        std::ofstream(path) << "#!/bin/sh\n" << picture_program;
        chmod(path.c_str(), 0755);
    }
    return dir;
}

struct Options {
    std::string dir;
    int rows = 50, cols = 80;
    bool controlling = true;        // the pty is the reader's controlling terminal
    bool stdin_null = false;        // standard input from /dev/null instead of the terminal
    bool stdout_pipe = false;       // standard output into a pipe instead of the terminal
    std::string locale = "C.UTF-8"; // the reader's LC_ALL
};

class Session {
  public:
    ~Session() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            kill(pid_, SIGCONT);
        }
        if (leader_ > 0) {
            kill(leader_, SIGKILL);
            waitpid(leader_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (pipe_ >= 0) close(pipe_);
    }

    bool start(const Options& o) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(o.rows);
        ws.ws_col = static_cast<unsigned short>(o.cols);
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) return false;
        tcgetattr(master_, &before_);
        int report[2], out[2] = {-1, -1};
        if (pipe(report) != 0 || (o.stdout_pipe && pipe(out) != 0)) return false;
        leader_ = fork();
        if (leader_ == 0) {
            close(master_);
            close(report[0]);
            setsid();
            if (o.controlling) ioctl(slave, TIOCSCTTY, 0);
            const pid_t reader = fork();
            if (reader == 0) {
                setpgid(0, 0);
                if (o.controlling) {
                    ::signal(SIGTTOU, SIG_IGN);
                    tcsetpgrp(slave, getpid());
                    ::signal(SIGTTOU, SIG_DFL);
                }
                int in = o.stdin_null ? open("/dev/null", O_RDONLY) : slave;
                dup2(in, 0);
                dup2(o.stdout_pipe ? out[1] : slave, 1);
                dup2(slave, 2);
                if (chdir(o.dir.c_str()) != 0) _exit(126);
                setenv("TERM", "xterm-256color", 1);
                setenv("LC_ALL", o.locale.c_str(), 1);
                unsetenv("NOCTURNIX_CHARSET");
                unsetenv("NOCTURNIX_NO_MOUSE");
                unsetenv("NOCTURNIX_COLORS");
                unsetenv("COLORTERM");
                execl(NOCTURNIX, "nocturnix", static_cast<char*>(nullptr));
                _exit(127);
            }
            setpgid(reader, reader);
            (void)!write(report[1], &reader, sizeof reader);
            // Hand the reader's end on as this process's own, for the test to see.
            int status = 0;
            while (waitpid(reader, &status, 0) < 0 && errno == EINTR) {
            }
            if (WIFSIGNALED(status)) {
                ::signal(WTERMSIG(status), SIG_DFL);
                kill(getpid(), WTERMSIG(status));
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
        }
        close(slave);
        close(report[1]);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        if (o.stdout_pipe) {
            close(out[1]);
            pipe_ = out[0];
        }
        const bool ok = read(report[0], &pid_, sizeof pid_) == sizeof pid_;
        close(report[0]);
        return ok && leader_ > 0;
    }

    // Reads until the output holds `text` after `from`, or the time is up.
    bool read_until(const std::string& text, size_t from = 0, int timeout_ms = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (output_.find(text, from) == std::string::npos) {
            if (Clock::now() >= deadline) return false;
            read_some(10);
        }
        return true;
    }

    // Reads for `ms` milliseconds, whatever comes.
    void drain(int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline)
            read_some(10);
    }

    // Waits up to `timeout_ms` for the reader to end, reading its output meanwhile.
    // False when it was still running; `status` is its wait status.
    bool wait_end(int timeout_ms, int* status) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (Clock::now() < deadline) {
            read_some(10);
            if (waitpid(leader_, status, WNOHANG) == leader_) {
                leader_ = -1;
                pid_ = -1;
                drain(50);
                return true;
            }
        }
        return false;
    }

    // Types `bytes`, reading the output meanwhile so that neither side blocks; false
    // when the reader stopped taking input for five seconds (or the terminal is gone).
    bool type(const std::string& bytes) {
        auto deadline = Clock::now() + std::chrono::seconds(5);
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                deadline = Clock::now() + std::chrono::seconds(5);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            } else if (Clock::now() >= deadline) {
                return false;
            } else {
                read_some(5);
            }
        }
        return true;
    }
    void signal(int sig) { kill(pid_, sig); }
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    void hang_up() {
        close(master_);
        master_ = -1;
    }
    // The reader is stopped (state T in /proc).
    bool stopped() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        return state == "T";
    }
    bool termios_unchanged() const {
        termios now{};
        tcgetattr(master_, &now);
        return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag &&
               now.c_lflag == before_.c_lflag && now.c_cflag == before_.c_cflag &&
               std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
    }
    const std::string& output() const { return output_; }
    const std::string& piped() const { return piped_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Reads what is there within `timeout_ms`; a side that is gone reads as a pause.
    void read_some(int timeout_ms) {
        pollfd p[2] = {{master_, POLLIN, 0}, {pipe_, POLLIN, 0}};
        if (poll(p, 2, timeout_ms) <= 0 || !((p[0].revents | p[1].revents) & POLLIN)) {
            usleep(static_cast<useconds_t>(timeout_ms) * 1000);
            return;
        }
        char buf[8192];
        if (master_ >= 0 && (p[0].revents & POLLIN)) {
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) output_.append(buf, static_cast<size_t>(n));
        }
        if (pipe_ >= 0 && (p[1].revents & POLLIN)) {
            const ssize_t n = read(pipe_, buf, sizeof buf);
            if (n > 0) piped_.append(buf, static_cast<size_t>(n));
        }
    }

    pid_t leader_ = -1, pid_ = -1;
    int master_ = -1, pipe_ = -1;
    termios before_{};
    std::string output_, piped_;
};

// Splits the output into what the terminal host may write; returns the first piece
// that is none of it, with what stands before it, or "" when all is well.
inline std::string first_foreign_piece(const std::string& out, int* queries) {
    static const std::regex kOwn(
        "\x1b\\[\\?(1049|25|7|1000|1002|1003|1006|2026)[hl]" // modes
        "|\x1b\\[(0;)?((38|48);2;\\d{1,3};\\d{1,3};\\d{1,3}|(38|48);5;\\d{1,3}|[349][0-7]|0)"
        "(;((38|48);2;\\d{1,3};\\d{1,3};\\d{1,3}|(38|48);5;\\d{1,3}|[349][0-7]))*m" // colours
        "|\x1b\\[0m|\x1b\\[2J|\x1b\\[(\\d+(;\\d+)?)?H|\x1b\\[\\d*C"); // reset, clear, moves
    std::set<std::string> glyphs;
    for (int c = 0; c < 256; ++c)
        glyphs.insert(cp437::to_utf8(static_cast<uint8_t>(c)));
    const std::string query = "\x1b[?2026$p\x1b[c"; // the capability query, once at start
    size_t i = 0;
    while (i < out.size()) {
        if (out.compare(i, query.size(), query) == 0) {
            ++*queries;
            i += query.size();
            continue;
        }
        if (out.compare(i, sizeof kChildReset - 1, kChildReset) == 0) {
            i += sizeof kChildReset - 1;
            continue;
        }
        if (out[i] == '\x1b') {
            size_t end = i + 1;
            if (end < out.size() && out[end] == '[') {
                ++end;
                while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E))
                    ++end;
            }
            const std::string seq = out.substr(i, end + 1 - i);
            if (!std::regex_match(seq, kOwn)) return out.substr(i > 40 ? i - 40 : 0, 80);
            i = end + 1;
            continue;
        }
        if (out[i] == '\r' || out[i] == '\n' || out[i] == '\a') {
            ++i;
            continue;
        }
        size_t len = 4;
        while (len > 0 && (i + len > out.size() || !glyphs.count(out.substr(i, len))))
            --len;
        if (len == 0) return out.substr(i > 40 ? i - 40 : 0, 80);
        i += len;
    }
    return "";
}

} // namespace pty_session
