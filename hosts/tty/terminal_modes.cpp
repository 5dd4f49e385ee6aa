#include "hosts/tty/terminal_modes.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runner.h"

namespace tty {
namespace {

// Everything below is read by signal handlers: plain static storage, built before
// any handler is installed.
struct Sequence {
    char bytes[160];
    size_t size;
};

int g_in_fd = 0, g_out_fd = 1;
// The output's file status flags to put back, where O_NONBLOCK had to be set on a
// description the shell shares (-1: nothing to put back).
int g_shared_out_flags = -1;
termios g_saved{}, g_raw{};
Sequence g_enter{}, g_lend{}, g_restore{}, g_child_reset{};
volatile sig_atomic_t g_taken = 0;
volatile sig_atomic_t g_lent = 0; // lent to a child: raw mode off, alternate screen on
volatile sig_atomic_t g_child_running = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_repaint = 0;
// A frame was given up part way: the terminal may be inside an escape sequence.
volatile sig_atomic_t g_frame_cut = 0;
int g_pipe[2] = {-1, -1};

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_old_actions[65];

// While one of our handlers runs, the others wait: a continue landing inside a
// stop's restore would otherwise leave the terminal half given back.
sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndSignals)
        sigaddset(&set, sig);
    for (int sig : kOtherSignals)
        sigaddset(&set, sig);
    return set;
}

void set(Sequence& seq, const char* a, const char* b = "", const char* c = "", const char* d = "") {
    seq.size = 0;
    for (const char* part : {a, b, c, d}) {
        size_t n = std::strlen(part);
        std::memcpy(seq.bytes + seq.size, part, n);
        seq.size += n;
    }
}

int64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Writes what the terminal takes within `limit_ms`; false when it took less than all
// (gone, or not reading). The output is non-blocking, so a terminal that stopped
// reading cannot hold a handler here.
bool write_within(const char* data, size_t size, int64_t limit_ms) {
    const int64_t deadline = monotonic_ms() + limit_ms;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(g_out_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int64_t left = deadline - monotonic_ms();
        if (n < 0 && errno == EAGAIN && left > 0) {
            pollfd p{g_out_fd, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(left));
            continue;
        }
        return false;
    }
    return true;
}

// The sequences a handler writes: half a second at most, then they are given up.
constexpr int64_t kSequenceLimitMs = 500;

bool write_raw(const Sequence& seq) {
    return write_within(seq.bytes, seq.size, kSequenceLimitMs);
}

// An end signal is waiting behind a SignalBlock.
bool end_signal_pending() {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (int sig : kEndSignals)
        if (sigismember(&pending, sig) == 1) return true;
    return false;
}

void wake() {
    if (g_pipe[1] >= 0) {
        char b = 1;
        ssize_t ignored = write(g_pipe[1], &b, 1);
        (void)ignored;
    }
}

// A picture program is running: it gets the signal too (a crash of ours ends it
// with SIGTERM), then a little time to end before it is killed. Once it is gone the
// terminal is ours to restore.
void end_running_program(int sig) {
    const pid_t group = dos::running_program_group();
    if (group <= 0) return;
    const bool crash = sig != SIGINT && sig != SIGTERM && sig != SIGHUP && sig != SIGQUIT;
    kill(-group, crash ? SIGTERM : sig);
    kill(-group, SIGCONT); // a stopped program could not end
    const timespec pause{0, 10 * 1000 * 1000};
    int waited = 0;
    while (waitpid(group, nullptr, WNOHANG) == 0) {
        if (++waited == 200) kill(-group, SIGKILL); // two seconds
        nanosleep(&pause, nullptr);
    }
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    if (tcgetpgrp(g_in_fd) == group) tcsetpgrp(g_in_fd, getpgrp());
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void on_end_signal(int sig) {
    int saved_errno = errno;
    end_running_program(sig);
    restore_terminal();
    // The handler was reset to the default on entry; the signal ends the program
    // as soon as this handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
    errno = saved_errno;
}

void on_stop(int) {
    int saved_errno = errno;
    bool was_taken = g_taken != 0 && g_child_running == 0;
    if (was_taken) restore_terminal();
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP); // stopped here until continued; SIGCONT's handler runs after us
    struct sigaction again {};
    again.sa_handler = on_stop;
    again.sa_mask = handled_signals();
    sigaction(SIGTSTP, &again, nullptr);
    if (was_taken) take_terminal();
    g_repaint = 1;
    wake();
    errno = saved_errno;
}

void on_continue(int) {
    int saved_errno = errno;
    if (g_child_running == 0) {
        // Whoever had the terminal meanwhile (a shell after SIGSTOP) may have
        // changed its modes: take it again in every case.
        take_terminal();
        g_repaint = 1;
        wake();
    }
    errno = saved_errno;
}

void on_resize(int) {
    int saved_errno = errno;
    g_resized = 1;
    wake();
    errno = saved_errno;
}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction act {};
    act.sa_handler = handler;
    act.sa_mask = handled_signals();
    act.sa_flags = flags;
    sigaction(sig, &act, &g_old_actions[sig]);
}

} // namespace

bool save_terminal(int in_fd, int out_fd) {
    g_in_fd = in_fd;
    g_out_fd = out_fd;
    if (tcgetattr(in_fd, &g_saved) != 0) return false;
    g_raw = g_saved;
    g_raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    g_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    g_raw.c_lflag |= ISIG;
    g_raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    g_raw.c_cflag |= CS8;
    g_raw.c_cc[VMIN] = 1;
    g_raw.c_cc[VTIME] = 0;
    return true;
}

void set_mode_options(const ModeOptions& options) {
    g_in_fd = options.in_fd;
    g_out_fd = options.out_fd;
    const char* mouse_on = options.mouse ? "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h" : "";
    const char* mouse_off = options.mouse ? "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l" : "";
    // A frame cut short by a signal may leave synchronized output on: end it.
    const char* sync_off = options.sync_output ? "\x1b[?2026l" : "";
    set(g_enter, "\x1b[?1049h\x1b[?25l\x1b[?7h", mouse_on);
    // A child that left the alternate screen has shown the shell's screen again; the
    // reset goes to the alternate screen, since some terminals (tmux) clear the screen
    // at a soft reset, and the shell's must come back as it was.
    set(g_child_reset, "\x1b[?1049h", kChildReset);
    // Images placed with kitty graphics are deleted, their data freed: a child program
    // and the shell get a screen without them.
    const char* images_off = options.kitty_images ? "\x1b_Ga=d,d=A,q=2\x1b\\" : "";
    set(g_lend, sync_off, mouse_off, images_off, "\x1b[0m\x1b[?25h");
    set(g_restore, sync_off, mouse_off, images_off, "\x1b[0m\x1b[?25h\x1b[?1049l");
}

void take_terminal() {
    tcsetattr(g_in_fd, TCSADRAIN, &g_raw);
    write_raw(g_enter);
    g_taken = 1;
    g_lent = 0;
}

void take_terminal_from_child() {
    write_raw(g_child_reset);
    take_terminal();
}

void lend_terminal() {
    if (g_taken == 0) return;
    write_raw(g_lend);
    tcsetattr(g_in_fd, TCSADRAIN, &g_saved);
    g_taken = 0;
    g_lent = 1;
}

void restore_terminal() {
    const bool lent = g_lent != 0;
    if (!lent && g_taken == 0) return;
    g_lent = 0;
    g_taken = 0;
    // Cancels an escape sequence a cut frame left open, so the restore is read as such.
    bool written = g_frame_cut == 0 || write_within("\x18", 1, kSequenceLimitMs);
    g_frame_cut = 0;
    // Lent to a program that may have left any mode set: reset, then restore all.
    if (lent) written = written && write_raw(g_child_reset);
    written = written && write_raw(g_restore);
    if (g_shared_out_flags >= 0) fcntl(g_out_fd, F_SETFL, g_shared_out_flags);
    g_shared_out_flags = -1;
    if (written) {
        // Unread input (mouse reports, replies) must not reach the shell.
        tcsetattr(g_in_fd, TCSAFLUSH, &g_saved);
    } else {
        // The terminal does not read: the modes come back without waiting for output.
        tcsetattr(g_in_fd, TCSANOW, &g_saved);
        tcflush(g_in_fd, TCIFLUSH);
    }
}

void install_signal_handlers() {
    // A program that calls exit() on its way out still gives the terminal back.
    static bool at_exit_registered = false;
    if (!at_exit_registered) at_exit_registered = std::atexit(restore_terminal) == 0;
    if (g_pipe[0] < 0 && pipe(g_pipe) == 0) {
        for (int fd : g_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int sig : kEndSignals)
        install(sig, on_end_signal, SA_RESETHAND);
    // A stack overflow leaves no stack for the handler: crashes are handled on one of
    // their own.
    static char crash_stack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = crash_stack;
    alternate.ss_size = sizeof crash_stack;
    sigaltstack(&alternate, nullptr);
    for (int sig : kCrashSignals)
        install(sig, on_end_signal, SA_RESETHAND | SA_ONSTACK);
    install(SIGTSTP, on_stop, 0);
    install(SIGCONT, on_continue, 0);
    install(SIGWINCH, on_resize, SA_RESTART);
}

void remove_signal_handlers() {
    for (int sig : kEndSignals)
        sigaction(sig, &g_old_actions[sig], nullptr);
    for (int sig : kCrashSignals)
        sigaction(sig, &g_old_actions[sig], nullptr);
    for (int sig : kOtherSignals)
        sigaction(sig, &g_old_actions[sig], nullptr);
}

int signal_pipe_fd() {
    return g_pipe[0];
}

void drain_signal_pipe() {
    char buf[64];
    while (g_pipe[0] >= 0 && read(g_pipe[0], buf, sizeof buf) > 0) {
    }
}

void set_child_running(bool running) {
    g_child_running = running ? 1 : 0;
}

bool take_resized() {
    bool r = g_resized != 0;
    g_resized = 0;
    return r;
}

bool take_repaint_needed() {
    bool r = g_repaint != 0;
    g_repaint = 0;
    return r;
}

SignalBlock::SignalBlock() {
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kEndSignals)
        sigaddset(&block, sig);
    for (int sig : kOtherSignals)
        sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &old_mask_);
}

SignalBlock::~SignalBlock() {
    sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
}

void set_shared_output_nonblocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
    g_shared_out_flags = flags;
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool write_frame(const char* data, size_t size) {
    // How long a frame may still take once an end signal waits behind it.
    constexpr int64_t kFrameLimitMs = 1000;
    int64_t deadline = -1;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(g_out_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) return false; // the terminal is gone
        // The terminal does not take more now: wait for it, as long as it takes, unless
        // an end signal is waiting.
        if (deadline < 0 && end_signal_pending()) deadline = monotonic_ms() + kFrameLimitMs;
        if (deadline >= 0 && monotonic_ms() >= deadline) {
            g_frame_cut = done > 0 ? 1 : 0;
            return false;
        }
        pollfd p{g_out_fd, POLLOUT, 0};
        poll(&p, 1, 100);
    }
    return true;
}

} // namespace tty
