#include "hosts/terminal/terminal_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "hosts/terminal/terminal_modes.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/pointer_view.h"
#include "platform/runner.h"
#include "platform/screen_mark.h"
#include "platform/vga_timing.h"

namespace term {
namespace {

constexpr int64_t kReadEveryMs = 2;
constexpr int64_t kBellGapMs = 200;

int64_t clock_ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

std::string small_terminal_notice(const std::string& program, int need_rows, int cols, int rows) {
    return program + " needs 80x" + std::to_string(need_rows) + ", this terminal is " +
           std::to_string(cols) + "x" + std::to_string(rows) + " \u2014 enlarge it";
}

std::vector<std::string> small_terminal_notice_lines(const std::string& program, int need_rows,
                                                     int cols, int rows) {
    const std::string need = "80x" + std::to_string(need_rows);
    const std::string have = std::to_string(cols) + "x" + std::to_string(rows);
    // From the whole sentence to the bare size, the first that fits whole words into
    // the terminal's lines: a number is never cut.
    const std::string forms[] = {small_terminal_notice(program, need_rows, cols, rows),
                                 "needs " + need + ", is " + have, "needs " + need, need};
    auto cells = [](const std::string& text) {
        int n = 0; // every code point of the notice takes one cell
        for (char c : text)
            n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
        return n;
    };
    for (const std::string& form : forms) {
        std::vector<std::string> lines;
        bool fits = true;
        size_t start = 0;
        while (fits && start < form.size()) {
            size_t end = form.find(' ', start);
            if (end == std::string::npos) end = form.size();
            const std::string word = form.substr(start, end - start);
            start = end + 1;
            if (cells(word) > cols) {
                fits = false;
            } else if (!lines.empty() && cells(lines.back()) + 1 + cells(word) <= cols) {
                lines.back() += " " + word;
            } else {
                lines.push_back(word);
            }
        }
        if (fits && static_cast<int>(lines.size()) <= rows) return lines;
    }
    return {};
}

TerminalHost::TerminalHost(const HostOptions& options)
    : options_(options), start_ns_(clock_ns(CLOCK_MONOTONIC)) {}

TerminalHost::~TerminalHost() {
    restore();
}

bool TerminalHost::start(std::string* error) {
    if (!isatty(options_.in_fd) || !isatty(options_.out_fd) ||
        !save_terminal(options_.in_fd, options_.out_fd)) {
        if (error) *error = "standard input and output must be a terminal";
        return false;
    }
    caps_ = capabilities_from_environment(read_environment());
    use_glyphs(caps_.utf8 ? GlyphSet::kUtf8 : GlyphSet::kAscii);
    set_mode_options({options_.in_fd, options_.out_fd, caps_.mouse, false});
    install_signal_handlers();
    take_terminal();
    started_ = true;
    dos::set_mouse_installed(caps_.mouse);
    if (options_.query && caps_.query) {
        query_capabilities();
        update_mode_options();
    }
    read_terminal_size();
    return true;
}

void TerminalHost::restore() {
    if (!started_) return;
    started_ = false;
    restore_terminal();
    remove_signal_handlers();
}

void TerminalHost::update_mode_options() {
    SignalBlock block; // handlers read the sequences being rebuilt
    set_mode_options({options_.in_fd, options_.out_fd, caps_.mouse, caps_.sync_output});
}

void TerminalHost::query_capabilities() {
    write_all(options_.out_fd, kCapabilityQuery, sizeof kCapabilityQuery - 1);
    int64_t deadline = now_ms() + kQueryTimeoutMs;
    std::vector<InputEvent> input;
    bool answered = false;
    while (!answered) {
        int64_t now = now_ms();
        if (now >= deadline) break;
        pollfd p{options_.in_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(deadline - now)) <= 0) continue;
        uint8_t buf[512];
        ssize_t n = read(options_.in_fd, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            decoder_.add(buf[i]);
        last_byte_ms_ = now_ms();
        answered = take_query_replies(decoder_.take(), caps_, input);
    }
    deliver(input);
}

int64_t TerminalHost::now_ms() {
    return (clock_ns(CLOCK_MONOTONIC) - start_ns_) / 1000000;
}

bool TerminalHost::blink_on(int64_t now) const {
    return dos::blink_shows(now);
}

int64_t TerminalHost::next_blink_toggle(int64_t now) const {
    return dos::next_blink_toggle(now);
}

dos::ScreenMark TerminalHost::take_snapshot() const {
    dos::ScreenMark s = dos::screen_mark();
    s.pointer = s.pointer && mouse_reported_;
    return s;
}

bool TerminalHost::screen_changed(int64_t now) {
    if (!have_last_frame_ && !notice_shown_) return true;
    if (!(take_snapshot() == shown_)) return true;
    return blink_visible_ && !notice_shown_ && blink_on(now) != blink_shown_on_;
}

void TerminalHost::present() {
    if (!started_) return;
    handle_signals();
    const dos::Machine& m = dos::machine();
    int64_t now = now_ms();
    last_present_ms_ = now;
    shown_ = take_snapshot();
    out_.clear();

    if (term_cols_ < kFrameCols || term_rows_ < m.rows) {
        if (notice_shown_) return;
        notice_shown_ = true;
        have_last_frame_ = false;
        const std::vector<std::string> lines =
            small_terminal_notice_lines(options_.program_name, m.rows, term_cols_, term_rows_);
        out_ = "\x1b[0m\x1b[?25l\x1b[2J";
        int row = std::max(1, (term_rows_ - static_cast<int>(lines.size())) / 2 + 1);
        for (std::string line : lines) {
            if (!caps_.utf8 && line.size() >= 3 && line.find("\u2014") != std::string::npos)
                line.replace(line.find("\u2014"), 3, "-");
            int width = 0; // cells: every code point of the notice takes one
            for (char c : line)
                width += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
            const int col = std::max(1, (term_cols_ - width) / 2 + 1);
            out_ += "\x1b[" + std::to_string(row++) + ";" + std::to_string(col) + "H" + line;
        }
        state_ = TerminalState{};
    } else {
        notice_shown_ = false;
        ScreenView view;
        view.vram = m.vram;
        view.rows = m.rows;
        view.blink_on = blink_on(now);
        view.pointer_visible = dos::pointer_visible() && mouse_reported_;
        view.pointer_x = m.mouse.x;
        view.pointer_y = m.mouse.y;
        view.cursor_visible = m.cursor_shape == 2 && m.cursor_x >= 0 && m.cursor_x < kFrameCols &&
                              m.cursor_y >= 0 && m.cursor_y < m.rows;
        view.cursor_x = m.cursor_x;
        view.cursor_y = m.cursor_y;
        blink_visible_ = dos::has_blinking_cells(m.vram, m.rows);
        blink_shown_on_ = view.blink_on;
        Frame frame = compose_frame(view);
        origin_x_ = frame.origin_x = (term_cols_ - kFrameCols) / 2;
        origin_y_ = frame.origin_y = (term_rows_ - m.rows) / 2;
        render_frame(have_last_frame_ ? &last_frame_ : nullptr, frame, caps_.depth, state_, out_);
        last_frame_ = frame;
        have_last_frame_ = true;
        if (out_.empty()) return;
        if (caps_.sync_output) out_ = "\x1b[?2026h" + out_ + "\x1b[?2026l";
    }
    bool written;
    {
        SignalBlock block;
        written = write_all(options_.out_fd, out_.data(), out_.size());
    }
    if (!written) input_closed();
}

void TerminalHost::poll(bool pointer_read) {
    if (!started_) return;
    if (!mouse_queue_.empty()) deliver_mouse(false);
    int64_t now = (clock_ns(CLOCK_MONOTONIC_COARSE) - start_ns_) / 1000000;
    if (now - last_read_ms_ >= kReadEveryMs) {
        last_read_ms_ = now;
        wait_and_take_input(0);
    }
    if (hold_after_child_) {
        if (dos::machine().video_changes == changes_after_child_) return;
        hold_after_child_ = false;
    }
    if (!screen_changed(now)) return;
    // The retrace a redrawing loop waits for is timed by the precise clock.
    const int64_t frame_wait =
        dos::poll_frame_wait(pointer_read, pointer_read ? now_ms() : now, last_present_ms_);
    if (frame_wait < 0) return;
    if (frame_wait > 0) wait_and_take_input(static_cast<int>(frame_wait));
    present();
}

void TerminalHost::idle() {
    hold_after_child_ = false; // waiting for input: show the screen as it stands
    // A program that waits gets the pointer's changes even without reading it between.
    idling_ = true;
    for (;;) {
        if (deliver_mouse(true)) break;
        present();
        if (wait_and_take_input(timeout_until_next_event(now_ms(), -1))) break;
    }
    idling_ = false;
}

void TerminalHost::sleep_ms(int ms) {
    hold_after_child_ = false;
    int64_t deadline = now_ms() + std::max(ms, 0);
    present();
    for (;;) {
        int64_t now = now_ms();
        if (now >= deadline) return;
        wait_and_take_input(timeout_until_next_event(now, deadline));
        if (screen_changed(now_ms())) present();
    }
}

// Output time may run ahead of the real clock by up to a frame before the host
// waits, so frames go out at about 60 a second, not one per byte. The output clock
// restarts from now whenever real time has overtaken it: a terminal slower than the
// console (a slow link) sets the pace itself, through the blocking write of frames.
void TerminalHost::output_wait(int ms) {
    if (!started_) return;
    int64_t now = now_ms();
    output_clock_ms_ = std::max(output_clock_ms_, now) + ms;
    if (output_clock_ms_ - now < dos::kPresentEveryMs) return;
    if (screen_changed(now)) present();
    while ((now = now_ms()) < output_clock_ms_) {
        // A key ends the wait: the program is about to see it and stop.
        if (wait_and_take_input(static_cast<int>(output_clock_ms_ - now)) &&
            !dos::machine().keys.empty()) {
            output_clock_ms_ = now_ms();
            return;
        }
    }
}

void TerminalHost::bell() {
    int64_t now = now_ms();
    if (!started_ || now - last_bell_ms_ < kBellGapMs) return;
    last_bell_ms_ = now;
    write_all(options_.out_fd, "\a", 1);
}

int TerminalHost::run_child(const std::string& file, const std::vector<std::string>& argv) {
    if (!started_) return dos::run_program(file, argv);
    present();
    lend_terminal();
    set_child_running(true);
    int status = dos::run_program(file, argv);
    set_child_running(false);
    // The child may have left the alternate screen or changed modes: take it all back.
    take_terminal_from_child();
    // A button let go while the child had the terminal was never reported here (say,
    // the release of the click that started it): the buttons count as up until the
    // terminal reports them again.
    const dos::MouseState& mouse = dos::machine().mouse;
    mouse_queue_.clear();
    dos::mouse_input(mouse.x, mouse.y, 0);
    decoder_ = KeyDecoder{};
    read_terminal_size();
    have_last_frame_ = false;
    notice_shown_ = false;
    state_ = TerminalState{};
    // Video memory still holds the screen from before the child, which the program is
    // about to replace: the one full repaint waits for what it shows next.
    hold_after_child_ = true;
    changes_after_child_ = dos::machine().video_changes;
    return status;
}

int TerminalHost::timeout_until_next_event(int64_t now, int64_t deadline) const {
    int64_t wake = deadline;
    auto sooner = [&wake](int64_t t) {
        if (wake < 0 || t < wake) wake = t;
    };
    if (blink_visible_ && !notice_shown_) sooner(next_blink_toggle(now));
    if (decoder_.pending()) sooner(last_byte_ms_ + decoder_.pending_deadline_ms());
    if (wake < 0) return -1;
    return static_cast<int>(std::clamp<int64_t>(wake - now, 0, 60000));
}

bool TerminalHost::wait_and_take_input(int timeout_ms) {
    pollfd fds[2] = {{options_.in_fd, POLLIN, 0}, {signal_pipe_fd(), POLLIN, 0}};
    int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (ready > 0 && (fds[1].revents & POLLIN)) {
        drain_signal_pipe();
        handle_signals();
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
        uint8_t buf[4096];
        ssize_t n = read(options_.in_fd, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) input_closed();
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i)
                decoder_.add(buf[i]);
            last_byte_ms_ = now_ms();
        }
    }
    if (decoder_.pending()) decoder_.timeout(static_cast<int>(now_ms() - last_byte_ms_));
    return deliver(decoder_.take());
}

bool TerminalHost::deliver(const std::vector<InputEvent>& events) {
    bool delivered = false;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::kKey) {
            dos::push_key(e.key);
            delivered = true;
        } else if (e.kind == InputEvent::Kind::kMouse && caps_.mouse) {
            // Reports count from the terminal's corner; the driver's from the screen's.
            InputEvent report = e;
            report.x -= origin_x_ * 8;
            report.y -= origin_y_ * 8;
            mouse_queue_.push_back(report);
            mouse_reported_ = true;
        }
        // A reply after the query's time limit (a slow link) still counts.
        if (e.kind == InputEvent::Kind::kModeReport && e.mode == 2026 && !caps_.sync_output) {
            std::vector<InputEvent> ignored;
            take_query_replies({e}, caps_, ignored);
            if (caps_.sync_output) update_mode_options();
        }
    }
    return deliver_mouse(idling_) || delivered;
}

// A press and a release that arrive in one read (a quick click, or any click over a
// slow link) must both be seen by a program that polls the button state: button
// changes go to the driver one per pointer read, as the headless host delivers them.
// Motion and wheel notches go on behind a change as soon as it may go.
bool TerminalHost::deliver_mouse(bool waiting) {
    const dos::MouseState& mouse = dos::machine().mouse;
    if (button_change_unread_ && mouse.read_since_change) button_change_unread_ = false;
    bool delivered = false;
    while (!mouse_queue_.empty()) {
        const InputEvent& e = mouse_queue_.front();
        const bool button_change = e.buttons != mouse.buttons;
        // A program that waits for input gets a held-back change when nothing else came,
        // so that it wakes; one that polls the pointer gets it after its next read.
        if (button_change && button_change_unread_ && !(waiting && !delivered)) break;
        dos::mouse_input(e.x, e.y, e.buttons);
        dos::mouse_wheel(e.wheel);
        if (button_change) button_change_unread_ = true;
        mouse_queue_.pop_front();
        delivered = true;
    }
    return delivered;
}

void TerminalHost::handle_signals() {
    bool resized = take_resized();
    bool repaint = take_repaint_needed();
    if (!resized && !repaint) return;
    read_terminal_size();
    // A resize may reflow or clear the screen, a stop hands it to the shell: redraw all.
    have_last_frame_ = false;
    notice_shown_ = false;
    state_ = TerminalState{};
}

void TerminalHost::read_terminal_size() {
    winsize ws{};
    if (ioctl(options_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        term_cols_ = ws.ws_col;
        term_rows_ = ws.ws_row;
    }
}

void TerminalHost::input_closed() {
    // The terminal went away or its input ended: nothing more can happen.
    restore();
    std::exit(0);
}

} // namespace term
