#include "hosts/terminal/session.h"

#include <algorithm>
#include <utility>

#include "hosts/terminal/screen_layout.h"
#include "hosts/vga/font.h"
#include "platform/bios_keys.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/pointer_view.h"
#include "platform/screen_mark.h"
#include "platform/vga_timing.h"

namespace term {
namespace {

constexpr int64_t kReadEveryMs = 2;
constexpr int64_t kBellGapMs = 200;
// How far Shift+Left/Right and a wheel notch move the window.
constexpr int kWindowStepCols = 8;
constexpr int kWindowWheelRows = 2;

} // namespace

LinkModes link_modes(const Capabilities& caps) {
    return LinkModes{caps.mouse, caps.sync_output, pixel_protocol(caps) == PixelProtocol::kKitty};
}

Session::Session(Link& link, const Capabilities& caps, std::string program_name,
                 std::string instead)
    : link_(link), caps_(caps), program_name_(std::move(program_name)),
      instead_(std::move(instead)), text_(std::make_unique<TextPresentation>(caps.depth)),
      presentation_(text_.get()) {}

void Session::start() {
    use_glyphs(caps_.charset);
    dos::set_mouse_installed(caps_.mouse);
    if (caps_.query) query_capabilities();
    read_terminal_size();
    prepare_pixels();
}

void Session::prepare_pixels() {
    const PixelProtocol protocol = pixel_protocol(caps_);
    if (protocol == PixelProtocol::kNone) return;
    std::string error;
    const render::VgaFont* font16 = render::vga_font(16, &error);
    const render::VgaFont* font8 = render::vga_font(8, &error);
    if (!font16 || !font8) return; // no VGA font installed: text it is
    pixels_ = std::make_unique<PixelPresentation>(protocol, *font16, *font8);
}

Presentation* Session::choose_presentation(bool text_fits) {
    if (!pixels_) return text_.get();
    TerminalSize size = size_;
    if (size.cell_width <= 0 || size.cell_height <= 0) {
        size.cell_width = caps_.cell_width;
        size.cell_height = caps_.cell_height;
    }
    pixels_->set_size(size);
    const bool wanted = caps_.graphics != GraphicsChoice::kAuto || !text_fits;
    if (wanted && pixels_->placement().fits) return pixels_.get();
    return text_.get();
}

bool Session::terminal_blinks() const {
    return caps_.terminal_blinks && presentation_ == text_.get();
}

void Session::query_capabilities() {
    const LinkModes modes = link_modes(caps_);
    if (!link_.write(capability_query(caps_))) {
        closed_ = true; // noticed by the first wait for input
        return;
    }
    const int64_t deadline = now_ms() + kQueryTimeoutMs;
    std::vector<InputEvent> input;
    bool answered = false;
    while (!answered && !closed_) {
        const int64_t now = now_ms();
        if (now >= deadline) break;
        std::string bytes;
        // An ended input is noticed again by the first wait for input.
        if (!link_.read(static_cast<int>(deadline - now), bytes)) break;
        if (bytes.empty()) continue;
        for (char c : bytes)
            decoder_.add(static_cast<uint8_t>(c));
        last_byte_ms_ = now_ms();
        answered = take_query_replies(decoder_.take(), caps_, input);
    }
    if (!(link_modes(caps_) == modes)) link_.set_modes(link_modes(caps_));
    deliver(input);
}

int64_t Session::now_ms() {
    return link_.now_ms();
}

dos::ScreenMark Session::take_mark() const {
    dos::ScreenMark s = dos::screen_mark();
    s.pointer = s.pointer && mouse_reported_;
    return s;
}

bool Session::screen_changed(int64_t now) {
    if (!have_frame_ && !notice_shown_) return true;
    if (!(take_mark() == shown_) || window_moved_) return true;
    return blink_visible_ && !notice_shown_ && dos::blink_shows(now) != blink_shown_on_;
}

void Session::forget_screen() {
    have_frame_ = false;
    notice_shown_ = false;
    text_->forget();
    if (pixels_) pixels_->forget();
}

ScreenView Session::screen_view(int64_t now) const {
    const dos::Machine& m = dos::machine();
    ScreenView view;
    view.vram = m.vram;
    view.rows = m.rows;
    view.blink_on = terminal_blinks() || dos::blink_shows(now);
    view.terminal_blinks = terminal_blinks();
    view.pointer_visible = dos::pointer_visible() && mouse_reported_;
    view.pointer_x = m.mouse.x;
    view.pointer_y = m.mouse.y;
    view.cursor_visible = m.cursor_shape == 2 && m.cursor_x >= 0 && m.cursor_x < kFrameCols &&
                          m.cursor_y >= 0 && m.cursor_y < m.rows;
    view.cursor_x = m.cursor_x;
    view.cursor_y = m.cursor_y;
    return view;
}

void Session::present() {
    if (closed_) return;
    take_news();
    const dos::Machine& m = dos::machine();
    const int64_t now = now_ms();
    last_present_ms_ = now;
    shown_ = take_mark();
    out_.clear();

    // Pixels, where they are offered, take the place of a window onto the screen.
    Presentation* presentation =
        choose_presentation(size_.cols >= kFrameCols && size_.rows >= m.rows);
    if (presentation != presentation_) {
        presentation_->leave(out_);
        forget_screen();
        presentation_ = presentation;
    }
    if (!screen_shown()) {
        if (notice_shown_) return;
        forget_screen();
        notice_shown_ = true;
        out_ +=
            notice_screen(small_terminal_notice_lines(program_name_, kWindowMinCols, kWindowMinRows,
                                                      size_.cols, size_.rows, instead_),
                          size_.cols, size_.rows, caps_.charset == cp437::Charset::kUtf8);
    } else {
        notice_shown_ = false;
        window_moved_ = false;
        const ScreenView view = screen_view(now);
        // Cells the terminal blinks itself need no toggles from here.
        blink_visible_ = !terminal_blinks() && dos::has_blinking_cells(m.vram, m.rows);
        blink_shown_on_ = view.blink_on;
        // In pixels the whole screen shows: no window to follow or move.
        port_ = presentation_ == text_.get() ? place_window(view.cursor_visible)
                                             : Viewport{0, 0, kFrameCols, m.rows, 0, 0};
        presentation_->draw(view, port_, out_);
        have_frame_ = true;
        if (out_.empty()) return;
        if (caps_.sync_output) out_ = "\x1b[?2026h" + out_ + "\x1b[?2026l";
    }
    write(out_);
}

bool Session::screen_shown() const {
    if (presentation_ == pixels_.get()) return true;
    return shows_screen(size_.cols, size_.rows, dos::machine().rows);
}

Viewport Session::place_window(bool cursor_visible) {
    const dos::Machine& m = dos::machine();
    if (m.mode_sets != mode_sets_seen_) {
        mode_sets_seen_ = m.mode_sets;
        fresh_window_ = true;
    }
    // Until the new screen says what it shows, the window stays where it is (a program
    // that never says, ansiview, is followed where its output goes).
    const bool focus_given = m.view_focus_current || m.view_focus_sets == 0;
    if (fresh_window_ && !focus_given)
        return window_.place(size_.cols, size_.rows, m.rows, window_.followed(), false);
    const bool fresh = std::exchange(fresh_window_, false);
    return window_.place(size_.cols, size_.rows, m.rows,
                         focus_from(m.view_focus, m.rows, m.cursor_x, m.cursor_y, cursor_visible),
                         fresh);
}

void Session::write(const std::string& bytes) {
    if (closed_) return;
    if (!link_.write(bytes)) link_closed();
}

void Session::poll(bool pointer_read) {
    if (closed_) return;
    pointer_feed_.poll_begins();
    take_input_and_present(pointer_read);
    // What went in so far is seen by the pointer read that follows this poll.
    if (pointer_read) pointer_feed_.pointer_read();
}

void Session::take_input_and_present(bool pointer_read) {
    if (!pointer_feed_.empty()) pointer_feed_.deliver(false);
    const int64_t now = link_.coarse_now_ms();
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

void Session::idle() {
    if (closed_) throw LinkClosed{}; // nothing will come: the program must not wait
    hold_after_child_ = false;       // waiting for input: show the screen as it stands
    // A program that waits gets the pointer's changes even without reading it between.
    idling_ = true;
    for (;;) {
        if (pointer_feed_.deliver(true)) break;
        present();
        if (wait_and_take_input(timeout_until_next_event(now_ms(), -1))) break;
    }
    idling_ = false;
}

void Session::sleep_ms(int ms) {
    if (closed_) return;
    hold_after_child_ = false;
    const int64_t deadline = now_ms() + std::max(ms, 0);
    present();
    for (;;) {
        const int64_t now = now_ms();
        if (now >= deadline) return;
        wait_and_take_input(timeout_until_next_event(now, deadline));
        if (screen_changed(now_ms())) present();
    }
}

// Output time may run ahead of the real clock by up to a frame before the session
// waits, so frames go out at about 60 a second, not one per byte. The output clock
// restarts from now whenever real time has overtaken it: a terminal slower than the
// console (a slow link) sets the pace itself, through the blocking write of frames.
void Session::output_wait(int ms) {
    if (closed_) return;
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

void Session::bell() {
    const int64_t now = now_ms();
    if (closed_ || now - last_bell_ms_ < kBellGapMs) return;
    last_bell_ms_ = now;
    write("\a");
}

int Session::run_child(const std::string& file, const std::vector<std::string>& argv) {
    if (closed_) return -1;
    present();
    const int status = link_.run_child(file, argv);
    // A button let go while the child had the terminal was never reported here (say,
    // the release of the click that started it): the buttons count as up until the
    // terminal reports them again.
    const dos::MouseState& mouse = dos::machine().mouse;
    pointer_feed_.clear();
    dos::mouse_input(mouse.x, mouse.y, 0);
    decoder_ = KeyDecoder{};
    take_news();
    read_terminal_size();
    forget_screen();
    // Video memory still holds the screen from before the child, which the program is
    // about to replace: the one full repaint waits for what it shows next.
    hold_after_child_ = true;
    changes_after_child_ = dos::machine().video_changes;
    return status;
}

int Session::timeout_until_next_event(int64_t now, int64_t deadline) const {
    int64_t wake = deadline;
    auto sooner = [&wake](int64_t t) {
        if (wake < 0 || t < wake) wake = t;
    };
    if (blink_visible_ && !notice_shown_) sooner(dos::next_blink_toggle(now));
    if (decoder_.pending()) sooner(last_byte_ms_ + decoder_.pending_deadline_ms());
    if (wake < 0) return -1;
    return static_cast<int>(std::clamp<int64_t>(wake - now, 0, 60000));
}

bool Session::wait_and_take_input(int timeout_ms) {
    std::string bytes;
    const bool open = link_.read(timeout_ms, bytes);
    take_news();
    const bool released = release_held_keys();
    if (!bytes.empty()) {
        for (char c : bytes)
            decoder_.add(static_cast<uint8_t>(c));
        last_byte_ms_ = now_ms();
    }
    if (!open) link_closed();
    if (decoder_.pending()) decoder_.timeout(static_cast<int>(now_ms() - last_byte_ms_));
    return deliver(decoder_.take()) || released;
}

// Keys go into the BIOS buffer as they come; pointer reports through the pointer feed,
// whose rule lets a program that polls the buttons see both halves of every click, and
// a press with no motion report before it (a phone's SSH client taps) arrive as a move
// there first.
bool Session::deliver(const std::vector<InputEvent>& events) {
    bool delivered = false;
    const bool shown = screen_shown();
    for (const InputEvent& e : events) {
        if (move_window_by(e)) continue;
        if (e.kind == InputEvent::Kind::kKey && !shown) {
            // Behind the notice a key would act on a screen nobody sees: it waits, as many
            // as the BIOS buffer holds.
            if (held_keys_.size() < dos::kKeyBufferKeys)
                held_keys_.push_back(e.key);
            else
                bell();
        } else if (e.kind == InputEvent::Kind::kKey) {
            dos::push_key(e.key);
            delivered = true;
        } else if (e.kind == InputEvent::Kind::kMouse && caps_.mouse && shown) {
            // Reports count from the terminal's corner; the driver's from the screen's,
            // whose corner may lie above and left of the terminal's in a window. A report
            // over the notice points at no cell of the screen and is dropped.
            const int origin_x = port_.term_x - port_.left, origin_y = port_.term_y - port_.top;
            int x = e.x - origin_x * 8, y = e.y - origin_y * 8;
            if (presentation_ == pixels_.get()) {
                x = e.x;
                y = e.y;
                pixels_->pointer_to_screen(x, y, dos::machine().rows);
            }
            pointer_feed_.push_device({x, y, e.buttons, e.wheel});
            mouse_reported_ = true;
        }
        // A reply after the query's time limit (a slow link) still counts.
        if (e.kind == InputEvent::Kind::kModeReport && e.mode == 2026 && !caps_.sync_output) {
            std::vector<InputEvent> ignored;
            take_query_replies({e}, caps_, ignored);
            if (caps_.sync_output) link_.set_modes(link_modes(caps_));
        }
    }
    return pointer_feed_.deliver(idling_) || delivered;
}

bool Session::move_window_by(const InputEvent& e) {
    const dos::Machine& m = dos::machine();
    if (notice_shown_ || !have_frame_ || (port_.cols >= kFrameCols && port_.rows >= m.rows))
        return false;
    int columns = 0, rows = 0;
    if (e.kind == InputEvent::Kind::kKey && e.shift) {
        switch (e.key) {
        case bios::kUp: rows = -1; break;
        case bios::kDown: rows = 1; break;
        case bios::kPgUp: rows = 1 - port_.rows; break;
        case bios::kPgDn: rows = port_.rows - 1; break;
        case bios::kLeft: columns = -kWindowStepCols; break;
        case bios::kRight: columns = kWindowStepCols; break;
        default: return false;
        }
    } else if (e.kind == InputEvent::Kind::kMouse && e.wheel != 0 && !m.view_focus.wheel_used) {
        rows = e.wheel * kWindowWheelRows;
    } else {
        return false;
    }
    window_.move(columns, rows);
    window_moved_ = true;
    return true;
}

bool Session::release_held_keys() {
    if (held_keys_.empty() || !screen_shown()) return false;
    for (uint16_t key : held_keys_)
        dos::push_key(key);
    held_keys_.clear();
    return true;
}

void Session::take_news() {
    const LinkNews news = link_.take_news();
    if (!news.resized && !news.repaint) return;
    read_terminal_size();
    // A resize may reflow or clear the screen, a stop hands it to the shell: redraw all.
    forget_screen();
    if (news.resized) fresh_window_ = true;
}

void Session::read_terminal_size() {
    const TerminalSize size = link_.size();
    if (size.cols > 0 && size.rows > 0) size_ = size;
}

void Session::link_closed() {
    closed_ = true;
    throw LinkClosed{};
}

} // namespace term
