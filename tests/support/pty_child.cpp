/*
 * Runs a program under a pseudo-terminal for tests and plays the terminal side of it. start()
 * builds argv and the environment before fork, opens the pty and optional pipes, and forks.
 * Without job control the child is the session leader and runs the program itself. With job
 * control it forks the program into its own foreground group, reports the program's pid through a
 * pipe, and exits as the program did. Every read goes through read_some(), which polls the
 * non-blocking master and pipe, appends to output_/piped_ and then answers registered queries.
 * Waits are bounded by deadlines, and the process in waited_ is reaped by wait_end(), finish() or
 * the destructor.
 */
#include "tests/support/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// The test's environment, filtered and extended by start().
extern char** environ;

namespace pty_child {

namespace {

using Clock = std::chrono::steady_clock;

// What the new process runs: built before fork, so that between fork and exec only
// calls safe there are made.
struct Launch {
    // The `*_text` vectors own the strings, and `argv`/`envp` point into them. Both text vectors
    // are complete before any pointer is taken, so no reallocation moves the strings.
    std::vector<std::string> argv_text, env_text;
    std::vector<char*> argv, envp;
    std::string dir;
    // -1 means no override: exec_program falls back to the slave for that stream.
    int slave = -1, stdin_fd = -1, stdout_fd = -1;
};

// Lets take() get EAGAIN instead of blocking when nothing is ready.
void set_nonblocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// In the new process: the terminal (or /dev/null, a pipe) as its standard streams,
// its folder, then the program. Never returns.
[[noreturn]] void exec_program(const Launch& l) {
    // The originals are closed only after all dup2 calls, and only above fd 2, because a
    // descriptor up to 2 may already be one of the new standard streams.
    dup2(l.stdin_fd >= 0 ? l.stdin_fd : l.slave, STDIN_FILENO);
    dup2(l.stdout_fd >= 0 ? l.stdout_fd : l.slave, STDOUT_FILENO);
    dup2(l.slave, STDERR_FILENO);
    for (int fd : {l.slave, l.stdin_fd, l.stdout_fd})
        if (fd > STDERR_FILENO) close(fd);
    // 126 marks a folder that could not be entered; 127 marks a program that could not be
    // executed.
    if (!l.dir.empty() && chdir(l.dir.c_str()) != 0) _exit(126);
    execve(l.argv[0], l.argv.data(), l.envp.data());
    _exit(127);
}

// Clamped at zero, so a passed deadline gives a zero wait rather than a negative one.
Ms left(Clock::time_point deadline) {
    return std::max(Ms(0), std::chrono::duration_cast<Ms>(deadline - Clock::now()));
}

} // namespace

// done() is checked once more after the loop, so a condition that turns true right at the deadline
// still counts. Each sleep is at most 10 ms.
bool eventually(const std::function<bool()>& done, Ms timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::min(Ms(10), left(deadline)));
    return done();
}

// The session leader is reaped here. With job control the program is the leader's child, so the
// program is only killed.
Child::~Child() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    if (waited_ > 0) {
        kill(waited_, SIGKILL);
        waitpid(waited_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (pipe_ >= 0) close(pipe_);
}

bool Child::start(const Options& o) {
    // Refuses an empty argv and a second start while a process is still unreaped.
    if (o.argv.empty() || waited_ > 0) return false;
    Launch l;
    l.argv_text = o.argv;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // An entry without '=' has the whole entry as its name, because substr(0, npos) takes
        // everything.
        const std::string name = entry.substr(0, entry.find('='));
        const bool unset =
            std::find(o.unset_env.begin(), o.unset_env.end(), name) != o.unset_env.end();
        // Inherited variables that are overridden are dropped here and appended once below:
        // TERM=dumb in the test plus TERM=xterm in o.env yields only TERM=xterm.
        if (!unset && o.env.count(name) == 0) l.env_text.push_back(entry);
    }
    for (const auto& [name, value] : o.env)
        l.env_text.push_back(name + "=" + value);
    for (std::string& a : l.argv_text)
        l.argv.push_back(a.data());
    l.argv.push_back(nullptr);
    for (std::string& e : l.env_text)
        l.envp.push_back(e.data());
    l.envp.push_back(nullptr);
    l.dir = o.dir;

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(o.rows);
    ws.ws_col = static_cast<unsigned short>(o.cols);
    // The pixel size is derived from the cell size: 80 columns of 10-pixel cells report 800. A
    // cell size of 0 reports 0.
    ws.ws_xpixel = static_cast<unsigned short>(o.cols * o.cell_width);
    ws.ws_ypixel = static_cast<unsigned short>(o.rows * o.cell_height);
    if (openpty(&master_, &l.slave, nullptr, nullptr, &ws) != 0) return false;
    // Nothing started here keeps the terminal's far side: closing it must hang up.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Captured before the program runs, as the baseline for termios_unchanged().
    tcgetattr(master_, &before_);
    // `report` carries the program's pid from the session leader to this process when job control
    // puts the program one fork further down.
    int out[2] = {-1, -1}, report[2] = {-1, -1};
    // These early returns leave master_ set, so the destructor closes it.
    if (o.stdout_pipe && pipe2(out, O_CLOEXEC) != 0) return false;
    if (o.job_control && pipe2(report, O_CLOEXEC) != 0) return false;
    if (o.stdin_null) l.stdin_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    l.stdout_fd = out[1];

    waited_ = fork();
    if (waited_ == 0) {
        close(master_);
        sigset_t none;
        sigemptyset(&none);
        // Clears any signal mask inherited from the test's threads, so the program receives
        // signals as normal.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // A new session has no controlling terminal; TIOCSCTTY then makes the slave the
        // controlling terminal when o.controlling is set.
        setsid();
        if (o.controlling) ioctl(l.slave, TIOCSCTTY, 0);
        if (!o.job_control) exec_program(l);
        const pid_t program = fork();
        if (program == 0) {
            // setpgid is called in both processes, so the group exists before either tcsetpgrp or
            // the parent's later signals, whichever process runs first.
            setpgid(0, 0);
            if (o.controlling) {
                ::signal(SIGTTOU, SIG_IGN);
                tcsetpgrp(l.slave, getpid());
                ::signal(SIGTTOU, SIG_DFL);
            }
            exec_program(l);
        }
        setpgid(program, program);
        (void)!write(report[1], &program, sizeof program);
        // The leader ends as the program did, for the test to see.
        int status = 0;
        // EINTR is retried; any other failure falls through with status 0.
        while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        // Re-raising the same signal with its default action makes the leader's wait status show
        // the program's signal. Any other ending besides a normal exit becomes 125.
        if (WIFSIGNALED(status)) {
            ::signal(WTERMSIG(status), SIG_DFL);
            kill(getpid(), WTERMSIG(status));
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
    }
    // The parent drops its copies, so the master reports a hang-up and the pipe reports EOF once
    // only the program's side holds them.
    close(l.slave);
    if (l.stdin_fd >= 0) close(l.stdin_fd);
    if (out[1] >= 0) close(out[1]);
    if (waited_ < 0) {
        if (out[0] >= 0) close(out[0]);
        if (report[0] >= 0) close(report[0]);
        if (report[1] >= 0) close(report[1]);
        return false;
    }
    set_nonblocking(master_);
    master_open_ = true;
    if (o.stdout_pipe) {
        pipe_ = out[0];
        set_nonblocking(pipe_);
        pipe_open_ = true;
    }
    // Without job control the process forked here is the program itself.
    if (!o.job_control) {
        pid_ = waited_;
        return true;
    }
    // With the write end closed here, read() returns 0 instead of blocking if the leader dies
    // before reporting.
    close(report[1]);
    ssize_t n = 0;
    while ((n = read(report[0], &pid_, sizeof pid_)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    // start() fails unless a whole pid arrived.
    return n == sizeof pid_;
}

void Child::take(int fd, std::string& into, bool& open) {
    char buf[8192];
    // At most one 8192-byte read per call; the callers' loops read the rest.
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0)
        into.append(buf, static_cast<size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
        open = false; // the far side is closed and all it wrote is read (a terminal's
                      // master reports EIO then, a pipe its end)
}

void Child::read_some(Ms timeout) {
    pollfd p[2];
    nfds_t count = 0;
    if (master_open_) p[count++] = {master_, POLLIN, 0};
    if (pipe_open_) p[count++] = {pipe_, POLLIN, 0};
    if (count == 0) {
        // Nothing left to read: the caller waits for the end.
        std::this_thread::sleep_for(timeout);
        return;
    }
    // A timeout or a poll error returns without reading. A hang-up sets revents, so take() sees
    // the EIO or end of file and marks the stream closed.
    if (poll(p, count, static_cast<int>(timeout.count())) <= 0) return;
    for (nfds_t i = 0; i < count; ++i) {
        if (p[i].revents == 0) continue;
        if (p[i].fd == master_)
            take(master_, output_, master_open_);
        else
            take(pipe_, piped_, pipe_open_);
    }
    answer_queries();
}

void Child::answer_queries() {
    for (Answer& a : answers_) {
        if (a.sent || output_.find(a.query) == std::string::npos) continue;
        // Marked as sent before type() runs, because type() can reach read_some() and this loop
        // again, and the reply must not go out twice.
        a.sent = true;
        type(a.reply);
    }
}

bool Child::wait_for(const std::function<bool()>& done, Ms timeout) {
    const auto deadline = Clock::now() + timeout;
    // Stops early once both streams are closed, because then no more output can make done() true.
    while (!done() && (master_open_ || pipe_open_) && Clock::now() < deadline)
        read_some(std::min(Ms(20), left(deadline)));
    return done();
}

bool Child::read_until(const std::string& text, size_t from, Ms timeout) {
    // Passing `from` as output().size() taken before an action matches only text that arrived
    // after it.
    return wait_for([&] { return output_.find(text, from) != std::string::npos; }, timeout);
}

void Child::drain(Ms time) {
    const auto deadline = Clock::now() + time;
    // Keeps the full time even after both streams close: read_some() then just sleeps.
    while (Clock::now() < deadline)
        read_some(std::min(Ms(20), left(deadline)));
}

bool Child::type(const std::string& bytes, Ms timeout) {
    auto deadline = Clock::now() + timeout;
    // The deadline is renewed after each partial write, so `timeout` limits a stall, not the whole
    // transfer.
    for (size_t done = 0; done < bytes.size();) {
        // master_ is -1 after hang_up().
        if (master_ < 0) return false;
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            deadline = Clock::now() + timeout;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (Clock::now() >= deadline) {
            return false;
        } else {
            // The program does not read now: read what it writes meanwhile, else
            // both sides could wait for each other.
            read_some(Ms(5));
        }
    }
    return true;
}

void Child::answer_once(const std::string& query, const std::string& reply) {
    answers_.push_back({query, reply});
    // Checked at once in case the query is already in the output.
    answer_queries();
}

void Child::signal(int sig) const {
    // With job control this signals the program, not the session leader.
    if (pid_ > 0) kill(pid_, sig);
}

void Child::resize(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // Only rows and columns are set here; the pixel size becomes 0.
    ioctl(master_, TIOCSWINSZ, &ws); // the kernel sends SIGWINCH
}

void Child::hang_up() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    master_open_ = false;
}

// Reaping is polled with WNOHANG between reads, so a program blocked on a full terminal buffer can
// still finish writing and end.
bool Child::wait_end(int* status, Ms timeout) {
    if (waited_ <= 0) return false;
    const auto deadline = Clock::now() + timeout;
    int ended = 0;
    for (;;) {
        const pid_t r = waitpid(waited_, &ended, WNOHANG);
        if (r == waited_) break;
        if (r < 0 && errno != EINTR) return false; // nothing to wait for
        if (Clock::now() >= deadline) return false;
        read_some(std::min(Ms(20), left(deadline)));
    }
    // Cleared so that the destructor and finish() never signal a pid that may be reused.
    waited_ = -1;
    pid_ = -1;
    if (status != nullptr) *status = ended;
    // What it wrote before it ended may still be on its way through the terminal: the
    // master reports the end once it is all read and nothing holds the terminal.
    wait_for([] { return false; }, left(deadline));
    return true;
}

int Child::finish(Ms timeout) {
    int status = -1;
    if (wait_end(&status, timeout)) return status;
    // Reached both on timeout and when waitpid fails. Both processes are killed, and the leader is
    // reaped.
    if (pid_ > 0) kill(pid_, SIGKILL);
    if (waited_ > 0) {
        kill(waited_, SIGKILL);
        waitpid(waited_, nullptr, 0);
    }
    waited_ = pid_ = -1;
    return -1;
}

bool Child::stopped() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    // The state is read after the last ')', so a program name containing spaces or ')' does not
    // shift it. An unreadable stat, such as /proc/-1 before start, gives false.
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return false;
    // "pid (name) state ..."
    const size_t state = line.rfind(')') + 2;
    return state < line.size() && line[state] == 'T';
}

bool Child::ended() const {
    if (waited_ <= 0) return true;
    siginfo_t info{};
    // WNOWAIT leaves the process unreaped, so wait_end() can still collect its status. A process
    // never started or already reaped counts as ended.
    return waitid(P_PID, static_cast<id_t>(waited_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == waited_;
}

long Child::cpu_ticks() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return -1;
    // After "pid (name)": state is field 3, user and system time fields 14 and 15.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

bool Child::termios_unchanged() const {
    termios now{};
    if (master_ < 0 || tcgetattr(master_, &now) != 0) return false;
    // Flags and control characters are compared one by one; the line speeds are not compared.
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag &&
           now.c_lflag == before_.c_lflag && now.c_cflag == before_.c_cflag &&
           std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
}

} // namespace pty_child
