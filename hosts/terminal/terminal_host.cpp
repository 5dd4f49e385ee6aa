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

namespace term {
namespace {

// A VGA card blinks 16 frames on and 16 off at 70 frames a second.
constexpr int64_t kBlinkFrames = 16;
constexpr int64_t kVgaHz = 70;
constexpr int64_t kPollPresentMs = 16; // presents from polls: about 60 a second
constexpr int64_t kRetraceMs = 14;     // one frame at 70 Hz: paces loops that redraw
constexpr int64_t kReadEveryMs = 2;
constexpr int64_t kBellGapMs = 200;

// Blink phases since the start: even ones show blinking characters, odd ones hide them.
int64_t BlinkPhase(int64_t ms) {
    return ms * kVgaHz / (kBlinkFrames * 1000);
}

int64_t ClockNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

std::string SmallTerminalNotice(const std::string& program, int need_rows, int cols, int rows) {
    return program + " needs 80x" + std::to_string(need_rows) + ", this terminal is " +
           std::to_string(cols) + "x" + std::to_string(rows) + " \u2014 enlarge it";
}

std::vector<std::string> SmallTerminalNoticeLines(const std::string& program, int need_rows,
                                                  int cols, int rows) {
    const std::string need = "80x" + std::to_string(need_rows);
    const std::string have = std::to_string(cols) + "x" + std::to_string(rows);
    // From the whole sentence to the bare size, the first that fits whole words into
    // the terminal's lines: a number is never cut.
    const std::string forms[] = {SmallTerminalNotice(program, need_rows, cols, rows),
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
    : options_(options), start_ns_(ClockNs(CLOCK_MONOTONIC)) {}

TerminalHost::~TerminalHost() {
    Restore();
}

bool TerminalHost::Start(std::string* error) {
    if (!isatty(options_.in_fd) || !isatty(options_.out_fd) ||
        !SaveTerminal(options_.in_fd, options_.out_fd)) {
        if (error) *error = "standard input and output must be a terminal";
        return false;
    }
    caps_ = CapabilitiesFromEnvironment(ReadEnvironment());
    UseGlyphs(caps_.utf8 ? GlyphSet::Utf8 : GlyphSet::Ascii);
    SetModeOptions({options_.in_fd, options_.out_fd, caps_.mouse, false});
    InstallSignalHandlers();
    TakeTerminal();
    started_ = true;
    dos::set_mouse_installed(caps_.mouse);
    if (options_.query && caps_.query) {
        QueryCapabilities();
        UpdateModeOptions();
    }
    ReadTerminalSize();
    return true;
}

void TerminalHost::Restore() {
    if (!started_) return;
    started_ = false;
    RestoreTerminal();
    RemoveSignalHandlers();
}

void TerminalHost::UpdateModeOptions() {
    SignalBlock block; // handlers read the sequences being rebuilt
    SetModeOptions({options_.in_fd, options_.out_fd, caps_.mouse, caps_.sync_output});
}

void TerminalHost::QueryCapabilities() {
    WriteAll(options_.out_fd, kCapabilityQuery, sizeof kCapabilityQuery - 1);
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
            decoder_.Add(buf[i]);
        last_byte_ms_ = now_ms();
        answered = TakeQueryReplies(decoder_.Take(), caps_, input);
    }
    Deliver(input);
}

int64_t TerminalHost::now_ms() {
    return (ClockNs(CLOCK_MONOTONIC) - start_ns_) / 1000000;
}

bool TerminalHost::BlinkOn(int64_t now) const {
    return BlinkPhase(now) % 2 == 0;
}

int64_t TerminalHost::NextBlinkToggle(int64_t now) const {
    // The first millisecond of the next phase.
    return ((BlinkPhase(now) + 1) * kBlinkFrames * 1000 + kVgaHz - 1) / kVgaHz;
}

TerminalHost::Snapshot TerminalHost::TakeSnapshot() const {
    const dos::Machine& m = dos::machine();
    Snapshot s;
    s.video_changes = m.video_changes;
    s.rows = m.rows;
    s.cursor_x = m.cursor_x;
    s.cursor_y = m.cursor_y;
    s.cursor_shape = m.cursor_shape;
    s.mouse_x = m.mouse.x;
    s.mouse_y = m.mouse.y;
    s.hide_level = m.mouse.hide_level;
    s.pointer = dos::pointer_visible() && mouse_reported_;
    return s;
}

bool TerminalHost::ScreenChanged(int64_t now) {
    if (!have_last_frame_ && !notice_shown_) return true;
    if (!(TakeSnapshot() == shown_)) return true;
    return blink_visible_ && !notice_shown_ && BlinkOn(now) != blink_shown_on_;
}

void TerminalHost::Present() {
    if (!started_) return;
    HandleSignals();
    const dos::Machine& m = dos::machine();
    int64_t now = now_ms();
    last_present_ms_ = now;
    shown_ = TakeSnapshot();
    out_.clear();

    if (term_cols_ < kFrameCols || term_rows_ < m.rows) {
        if (notice_shown_) return;
        notice_shown_ = true;
        have_last_frame_ = false;
        const std::vector<std::string> lines =
            SmallTerminalNoticeLines(options_.program_name, m.rows, term_cols_, term_rows_);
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
        view.blink_on = BlinkOn(now);
        view.pointer_visible = dos::pointer_visible() && mouse_reported_;
        view.pointer_x = m.mouse.x;
        view.pointer_y = m.mouse.y;
        view.cursor_visible = m.cursor_shape == 2 && m.cursor_x >= 0 && m.cursor_x < kFrameCols &&
                              m.cursor_y >= 0 && m.cursor_y < m.rows;
        view.cursor_x = m.cursor_x;
        view.cursor_y = m.cursor_y;
        blink_visible_ = HasBlinkingCells(m.vram, m.rows);
        blink_shown_on_ = view.blink_on;
        Frame frame = ComposeFrame(view);
        origin_x_ = frame.origin_x = (term_cols_ - kFrameCols) / 2;
        origin_y_ = frame.origin_y = (term_rows_ - m.rows) / 2;
        RenderFrame(have_last_frame_ ? &last_frame_ : nullptr, frame, caps_.depth, state_, out_);
        last_frame_ = frame;
        have_last_frame_ = true;
        if (out_.empty()) return;
        if (caps_.sync_output) out_ = "\x1b[?2026h" + out_ + "\x1b[?2026l";
    }
    bool written;
    {
        SignalBlock block;
        written = WriteAll(options_.out_fd, out_.data(), out_.size());
    }
    if (!written) InputClosed();
}

void TerminalHost::poll(bool pointer_read) {
    if (!started_) return;
    if (!mouse_queue_.empty()) DeliverMouse(false);
    int64_t now = (ClockNs(CLOCK_MONOTONIC_COARSE) - start_ns_) / 1000000;
    if (now - last_read_ms_ >= kReadEveryMs) {
        last_read_ms_ = now;
        WaitAndTakeInput(0);
    }
    if (hold_after_child_) {
        if (dos::machine().video_changes == changes_after_child_) return;
        hold_after_child_ = false;
    }
    if (!ScreenChanged(now)) return;
    if (pointer_read) {
        // A loop that redraws on every pass runs at the pace of a real screen.
        int64_t precise = now_ms();
        if (precise < last_present_ms_ + kRetraceMs)
            WaitAndTakeInput(static_cast<int>(last_present_ms_ + kRetraceMs - precise));
        Present();
    } else if (now - last_present_ms_ >= kPollPresentMs) {
        Present();
    }
}

void TerminalHost::idle() {
    hold_after_child_ = false; // waiting for input: show the screen as it stands
    // A program that waits gets the pointer's changes even without reading it between.
    idling_ = true;
    for (;;) {
        if (DeliverMouse(true)) break;
        Present();
        if (WaitAndTakeInput(TimeoutUntilNextEvent(now_ms(), -1))) break;
    }
    idling_ = false;
}

void TerminalHost::sleep_ms(int ms) {
    hold_after_child_ = false;
    int64_t deadline = now_ms() + std::max(ms, 0);
    Present();
    for (;;) {
        int64_t now = now_ms();
        if (now >= deadline) return;
        WaitAndTakeInput(TimeoutUntilNextEvent(now, deadline));
        if (ScreenChanged(now_ms())) Present();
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
    if (output_clock_ms_ - now < kPollPresentMs) return;
    if (ScreenChanged(now)) Present();
    while ((now = now_ms()) < output_clock_ms_) {
        // A key ends the wait: the program is about to see it and stop.
        if (WaitAndTakeInput(static_cast<int>(output_clock_ms_ - now)) &&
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
    WriteAll(options_.out_fd, "\a", 1);
}

int TerminalHost::run_child(const std::string& file, const std::vector<std::string>& argv) {
    if (!started_) return dos::run_program(file, argv);
    Present();
    LendTerminal();
    SetChildRunning(true);
    int status = dos::run_program(file, argv);
    SetChildRunning(false);
    // The child may have left the alternate screen or changed modes: take it all back.
    TakeTerminalFromChild();
    // A button let go while the child had the terminal was never reported here (say,
    // the release of the click that started it): the buttons count as up until the
    // terminal reports them again.
    const dos::MouseState& mouse = dos::machine().mouse;
    mouse_queue_.clear();
    dos::mouse_input(mouse.x, mouse.y, 0);
    decoder_ = KeyDecoder{};
    ReadTerminalSize();
    have_last_frame_ = false;
    notice_shown_ = false;
    state_ = TerminalState{};
    // Video memory still holds the screen from before the child, which the program is
    // about to replace: the one full repaint waits for what it shows next.
    hold_after_child_ = true;
    changes_after_child_ = dos::machine().video_changes;
    return status;
}

int TerminalHost::TimeoutUntilNextEvent(int64_t now, int64_t deadline) const {
    int64_t wake = deadline;
    auto sooner = [&wake](int64_t t) {
        if (wake < 0 || t < wake) wake = t;
    };
    if (blink_visible_ && !notice_shown_) sooner(NextBlinkToggle(now));
    if (decoder_.Pending()) sooner(last_byte_ms_ + decoder_.PendingDeadlineMs());
    if (wake < 0) return -1;
    return static_cast<int>(std::clamp<int64_t>(wake - now, 0, 60000));
}

bool TerminalHost::WaitAndTakeInput(int timeout_ms) {
    pollfd fds[2] = {{options_.in_fd, POLLIN, 0}, {SignalPipeFd(), POLLIN, 0}};
    int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (ready > 0 && (fds[1].revents & POLLIN)) {
        DrainSignalPipe();
        HandleSignals();
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
        uint8_t buf[4096];
        ssize_t n = read(options_.in_fd, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) InputClosed();
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i)
                decoder_.Add(buf[i]);
            last_byte_ms_ = now_ms();
        }
    }
    if (decoder_.Pending()) decoder_.Timeout(static_cast<int>(now_ms() - last_byte_ms_));
    return Deliver(decoder_.Take());
}

bool TerminalHost::Deliver(const std::vector<InputEvent>& events) {
    bool delivered = false;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) {
            dos::push_key(e.key);
            delivered = true;
        } else if (e.kind == InputEvent::Kind::Mouse && caps_.mouse) {
            // Reports count from the terminal's corner; the driver's from the screen's.
            InputEvent report = e;
            report.x -= origin_x_ * 8;
            report.y -= origin_y_ * 8;
            mouse_queue_.push_back(report);
            mouse_reported_ = true;
        }
        // A reply after the query's time limit (a slow link) still counts.
        if (e.kind == InputEvent::Kind::ModeReport && e.mode == 2026 && !caps_.sync_output) {
            std::vector<InputEvent> ignored;
            TakeQueryReplies({e}, caps_, ignored);
            if (caps_.sync_output) UpdateModeOptions();
        }
    }
    return DeliverMouse(idling_) || delivered;
}

// A press and a release that arrive in one read (a quick click, or any click over a
// slow link) must both be seen by a program that polls the button state: button
// changes go to the driver one per pointer read, as the headless host delivers them.
// Motion and wheel notches go on behind a change as soon as it may go.
bool TerminalHost::DeliverMouse(bool waiting) {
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

void TerminalHost::HandleSignals() {
    bool resized = TakeResized();
    bool repaint = TakeRepaintNeeded();
    if (!resized && !repaint) return;
    ReadTerminalSize();
    // A resize may reflow or clear the screen, a stop hands it to the shell: redraw all.
    have_last_frame_ = false;
    notice_shown_ = false;
    state_ = TerminalState{};
}

void TerminalHost::ReadTerminalSize() {
    winsize ws{};
    if (ioctl(options_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        term_cols_ = ws.ws_col;
        term_rows_ = ws.ws_row;
    }
}

void TerminalHost::InputClosed() {
    // The terminal went away or its input ended: nothing more can happen.
    Restore();
    std::exit(0);
}

} // namespace term
