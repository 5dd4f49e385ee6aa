#include "hosts/tty/tty_link.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "hosts/tty/terminal_modes.h"
#include "platform/runner.h"

namespace tty {
namespace {

int64_t clock_ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

ModeOptions mode_options(int in_fd, int out_fd, const term::LinkModes& modes) {
    return ModeOptions{in_fd, out_fd, modes.mouse, modes.sync_output, modes.kitty_images};
}

// The terminal opened again for writing, non-blocking: a description of our own, so the
// shell that shares `fd` keeps its blocking one. -1 when it cannot be opened.
int open_nonblocking_output(int fd) {
    char name[PATH_MAX];
    if (ttyname_r(fd, name, sizeof name) != 0) return -1;
    return ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

TtyLink::TtyLink(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), start_ns_(clock_ns(CLOCK_MONOTONIC)) {}

TtyLink::~TtyLink() {
    close();
}

bool TtyLink::open(const term::LinkModes& modes, std::string* error) {
    if (!isatty(in_fd_) || !isatty(out_fd_) || !save_terminal(in_fd_, out_fd_)) {
        if (error) *error = "standard input and output must be a terminal";
        return false;
    }
    // Every write to the terminal is non-blocking, so that one that stops reading (a
    // frozen SSH link, a hung window) cannot hold an end signal back for ever.
    write_fd_ = open_nonblocking_output(out_fd_);
    if (write_fd_ < 0) {
        write_fd_ = out_fd_;
        set_shared_output_nonblocking(out_fd_);
    }
    set_mode_options(mode_options(in_fd_, write_fd_, modes));
    install_signal_handlers();
    take_terminal();
    open_ = true;
    return true;
}

void TtyLink::close() {
    if (!open_) return;
    open_ = false;
    restore_terminal();
    remove_signal_handlers();
    if (write_fd_ != out_fd_) ::close(write_fd_);
    write_fd_ = -1;
}

int64_t TtyLink::now_ms() {
    return (clock_ns(CLOCK_MONOTONIC) - start_ns_) / 1000000;
}

int64_t TtyLink::coarse_now_ms() {
    return (clock_ns(CLOCK_MONOTONIC_COARSE) - start_ns_) / 1000000;
}

bool TtyLink::write(std::string_view bytes) {
    SignalBlock block; // a restore never lands in the middle of an escape sequence
    return write_frame(bytes.data(), bytes.size());
}

bool TtyLink::read(int timeout_ms, std::string& input) {
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {signal_pipe_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (ready > 0 && (fds[1].revents & POLLIN)) drain_signal_pipe();
    if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return true;
    char buf[4096];
    const ssize_t n = ::read(in_fd_, buf, sizeof buf);
    if (n > 0) input.append(buf, static_cast<size_t>(n));
    return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

term::LinkNews TtyLink::take_news() {
    term::LinkNews news;
    news.resized = take_resized();
    news.repaint = take_repaint_needed();
    return news;
}

term::TerminalSize TtyLink::size() {
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0) return {0, 0};
    term::TerminalSize size{ws.ws_col, ws.ws_row};
    if (ws.ws_col > 0 && ws.ws_row > 0) {
        size.cell_width = ws.ws_xpixel / ws.ws_col;
        size.cell_height = ws.ws_ypixel / ws.ws_row;
    }
    return size;
}

void TtyLink::set_modes(const term::LinkModes& modes) {
    SignalBlock block; // handlers read the sequences being rebuilt
    set_mode_options(mode_options(in_fd_, write_fd_, modes));
}

int TtyLink::run_child(const std::string& file, const std::vector<std::string>& argv) {
    if (!open_) return dos::run_program(file, argv);
    lend_terminal();
    set_child_running(true);
    const int status = dos::run_program(file, argv);
    set_child_running(false);
    // The child may have left the alternate screen or changed modes: take it all back.
    take_terminal_from_child();
    return status;
}

} // namespace tty
