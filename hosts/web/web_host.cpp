#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>

#include "hosts/shared/script.h"
#include "platform/cp437.h"
#include "platform/row_text.h"
#include "platform/machine.h"
#include "platform/pointer_view.h"
#include "platform/vga_timing.h"
#include "hosts/shared/vgashow_args.h"

// The page's side (page.js): the canvas, the input queue, the picture view.
// clang-format off
EM_JS(void, js_present, (const uint32_t* pixels), { Module.page.present(pixels); });
EM_JS(void, js_set_text, (const char* text), { Module.page.setText(UTF8ToString(text)); });
EM_JS(void, js_set_chooser, (int shows), { Module.page.setChooser(shows !== 0); });
EM_JS(void, js_tell, (const char* said, const char* detail),
      { Module.speech.tell(UTF8ToString(said), UTF8ToString(detail)); });
EM_JS(void, js_warn, (const char* text), { console.warn(UTF8ToString(text)); });
EM_JS(int, js_next_input, (int* out, char* name, int name_size),
      { return Module.page.nextInput(out, name, name_size); });
EM_ASYNC_JS(void, js_wait, (double ms), { await Module.page.wait(ms); });
EM_ASYNC_JS(int, js_show_picture, (const char* path, int ends_after_ms, int hold),
            { return await Module.page.showPicture(UTF8ToString(path), ends_after_ms, hold); });
// clang-format on

namespace web {
namespace {

constexpr int64_t kYieldEveryMs = 16; // a busy reader still lets the page breathe
constexpr int64_t kInputEveryMs = 2;
constexpr int kTitlePictureMs = 5000; // the opening picture ends by itself after this

bool regular_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

WebHost::WebHost(FontSet fonts, std::vector<script::Step> steps, bool steady)
    : fonts_(fonts), player_(std::move(steps)), steady_(steady), scripted_(player_.playing(0)),
      pixels_(static_cast<size_t>(kFrameWidth * kFrameHeight)) {
    offset_ms_ = -real_ms();
}

int64_t WebHost::real_ms() const {
    return static_cast<int64_t>(emscripten_get_now());
}

int64_t WebHost::now_ms() {
    return scripted_ ? virtual_ms_ : real_ms() + offset_ms_;
}

void WebHost::restart() {
    have_frame_ = false;
    told_ = {};
    pointer_.clear();
}

bool WebHost::cursor_shown() const {
    const dos::Machine& m = dos::machine();
    return m.cursor_shape != 0 && m.cursor_x >= 0 && m.cursor_x < dos::kCols && m.cursor_y >= 0 &&
           m.cursor_y < m.rows;
}

WebHost::Snapshot WebHost::take_snapshot(int64_t now) const {
    Snapshot s;
    s.mark = dos::screen_mark();
    s.blink_on = steady_ || dos::blink_shows(now);
    s.cursor_on = cursor_shown() && (steady_ || dos::blink_shows(now, dos::kCursorFrames));
    return s;
}

int64_t WebHost::next_toggle(int64_t now) const {
    if (steady_) return -1;
    int64_t next = -1;
    if (cursor_shown())
        next = dos::next_blink_toggle(now, dos::kCursorFrames);
    else if (dos::has_blinking_cells(dos::machine().vram, dos::machine().rows))
        next = dos::next_blink_toggle(now);
    return next;
}

void WebHost::present(bool force) {
    const int64_t now = now_ms();
    const Snapshot snap = take_snapshot(now);
    if (!force && have_frame_ && snap == shown_) return;
    const dos::Machine& m = dos::machine();
    FrameView view;
    view.vram = m.vram;
    view.rows = m.rows;
    view.blink_on = snap.blink_on;
    view.cursor_on = snap.cursor_on;
    view.cursor_x = m.cursor_x;
    view.cursor_y = m.cursor_y;
    view.cursor_shape = m.cursor_shape;
    view.pointer = snap.mark.pointer;
    view.pointer_x = dos::pointer_column();
    view.pointer_y = dos::pointer_row();
    draw_frame(view, fonts_, pixels_.data());
    js_present(pixels_.data());
    if (!have_frame_ || snap.mark.video_changes != shown_.mark.video_changes ||
        snap.mark.rows != shown_.mark.rows)
        update_text();
    if (chooser_shows_) {
        const int shows = chooser_shows_() ? 1 : 0;
        if (shows != chooser_told_) js_set_chooser(shows);
        chooser_told_ = shows;
    }
    shown_ = snap;
    have_frame_ = true;
    last_present_ms_ = real_ms();
}

// The screen's text for screen readers and selection: one line a row, its words
// alone.
void WebHost::update_text() {
    const dos::Machine& m = dos::machine();
    std::string text;
    for (int r = 0; r < m.rows; ++r) {
        text += dos::row_text(m.vram + r * dos::kCols * 2, dos::kCols, cp437::Charset::kUtf8,
                              dos::RowUse::kReadingAloud);
        text += '\n';
    }
    if (text != text_) {
        text_ = text;
        js_set_text(text_.c_str());
    }
    if (narrator_) tell(narrator_->screen());
}

void WebHost::tell(const ScreenWords& words) {
    if (words == told_) return;
    told_ = words;
    js_tell(told_.said.c_str(), told_.detail.c_str());
}

bool WebHost::play_script(bool waiting) {
    bool delivered = player_.deliver_due(virtual_ms_, waiting);
    if (waiting && !delivered) {
        // The program waits for input: the clock moves on to the next step.
        if (std::optional<int64_t> due = player_.next_due(virtual_ms_)) {
            virtual_ms_ = std::max(virtual_ms_, *due);
            delivered = player_.deliver_due(virtual_ms_, false);
        }
    }
    if (!player_.playing(virtual_ms_)) {
        // Through: the real clock goes on from here, and the person has the input.
        scripted_ = false;
        offset_ms_ = virtual_ms_ - real_ms();
        pointer_.clear();
    }
    return delivered;
}

// Keys go into the BIOS buffer as they come; the pointer through the pointer feed, so
// that a quick click is seen going down and up.
bool WebHost::take_input(bool waiting) {
    last_input_ms_ = real_ms();
    if (scripted_) {
        // What the person does while the script plays is dropped.
        int out[4];
        char name[32];
        while (js_next_input(out, name, sizeof name) != 0) {
        }
        return play_script(waiting);
    }
    const dos::Machine& m = dos::machine();
    bool delivered = false;
    for (;;) {
        int out[4] = {};
        char name[32] = {};
        const int kind = js_next_input(out, name, sizeof name);
        if (kind == 0) break;
        if (kind == 1) {
            if (std::optional<uint16_t> key = script::key_code(name)) {
                dos::push_key(*key);
                delivered = true;
            }
        } else if (kind == 2) {
            // Canvas pixels to driver units: 8 per cell in both modes.
            const int cell_h = kFrameHeight / m.rows;
            const int x = std::clamp(out[0], 0, kFrameWidth - 1);
            const int y = std::clamp(out[1], 0, kFrameHeight - 1) * 8 / cell_h;
            pointer_.push_device({x, y, out[2] & 7});
        } else if (kind == 3) {
            pointer_.push_wheel(out[0]);
        } else if (kind == 4) {
            pointer_.push_buttons(out[2] & 7);
        }
    }
    return pointer_.deliver(waiting) || delivered;
}

void WebHost::wait(int64_t ms) {
    js_wait(static_cast<double>(ms));
    last_yield_ms_ = real_ms();
}

void WebHost::yield_if_due() {
    if (real_ms() - last_yield_ms_ < kYieldEveryMs) return;
    present();
    wait(0);
}

void WebHost::poll(bool pointer_read) {
    if (scripted_)
        player_.poll_begins();
    else
        pointer_.poll_begins();
    take_input_and_present(pointer_read);
    // What went in so far is seen by the pointer read that follows this poll.
    if (pointer_read) {
        if (scripted_)
            player_.pointer_read();
        else
            pointer_.pointer_read();
    }
}

void WebHost::take_input_and_present(bool pointer_read) {
    if (scripted_) {
        play_script(false);
        yield_if_due();
        return;
    }
    const int64_t real = real_ms();
    if (real - last_input_ms_ >= kInputEveryMs) take_input(false);
    if (real - last_yield_ms_ >= kYieldEveryMs) {
        yield_if_due();
        return;
    }
    if (have_frame_ && take_snapshot(now_ms()) == shown_) return;
    const int64_t frame_wait = dos::poll_frame_wait(pointer_read, real, last_present_ms_);
    if (frame_wait < 0) return;
    if (frame_wait > 0) wait(frame_wait);
    present();
}

void WebHost::idle() {
    while (scripted_) {
        if (play_script(true)) return;
        yield_if_due();
    }
    for (;;) {
        present();
        if (take_input(true)) return;
        const int64_t now = now_ms();
        const int64_t toggle = next_toggle(now);
        wait(toggle < 0 ? -1 : std::max<int64_t>(toggle - now, 0));
    }
}

void WebHost::sleep_ms(int ms) {
    if (scripted_) {
        // The delay passes on the virtual clock; steps due inside it come at their time.
        const int64_t end = virtual_ms_ + std::max(ms, 0);
        // Each pass delivers a step, ends the script, or waits for a pointer read.
        while (scripted_) {
            std::optional<int64_t> due = player_.next_due(virtual_ms_);
            if (!due || *due > end) break;
            virtual_ms_ = std::max(virtual_ms_, *due);
            play_script(false);
        }
        if (scripted_) {
            virtual_ms_ = std::max(virtual_ms_, end);
            play_script(false);
            yield_if_due();
            return;
        }
        // The script ended inside the delay: the rest of it passes in real time.
        ms = static_cast<int>(std::max<int64_t>(end - virtual_ms_, 0));
    }
    const int64_t deadline = now_ms() + std::max(ms, 0);
    present();
    for (;;) {
        const int64_t now = now_ms();
        if (now >= deadline) return;
        take_input(false);
        int64_t wake = deadline;
        if (int64_t toggle = next_toggle(now); toggle >= 0) wake = std::min(wake, toggle);
        wait(std::max<int64_t>(wake - now, 0));
        present();
    }
}

// Standard output's time: on the script's virtual clock a delay like any other; in
// real time it may run up to a frame ahead before the page waits, so frames go out
// about 60 a second rather than one per byte.
void WebHost::output_wait(int ms) {
    if (scripted_) {
        sleep_ms(ms);
        return;
    }
    const int64_t now = now_ms();
    output_clock_ms_ = std::max(output_clock_ms_, now) + ms;
    if (output_clock_ms_ - now >= dos::kPresentEveryMs)
        sleep_ms(static_cast<int>(output_clock_ms_ - now));
}

// The picture programs, ZEB2.DAT and ZEB3.DAT, are built into the page: the
// picture is shown in the canvas until a key or a click (the title picture also ends
// by itself). Command lines are checked as the terminal's picture program checks them.
int WebHost::run_child(const std::string& file, const std::vector<std::string>& argv) {
    if (std::optional<int> status = player_.take_child_status()) return *status;
    if (file != "ZEB2.DAT" && file != "ZEB3.DAT") return -1;
    present();
    std::vector<std::string> args;
    if (argv.size() > 1) args.assign(argv.begin() + 1, argv.end());
    const VgaShowArgs parsed = parse_vga_show_args(args);
    if (!parsed.error.empty()) {
        js_warn(("picture program: " + parsed.error).c_str());
        return 2;
    }
    // A picture that is not there cannot be shown: the reader reports it.
    if (!regular_file(parsed.picture)) return -1;
    // While the script plays, the picture is shown and the run goes straight on, as in
    // the headless runner.
    const int hold = scripted_ ? 0 : 1;
    if (narrator_) tell(narrator_->picture(parsed.picture.substr(parsed.picture.rfind('/') + 1)));
    const int status =
        js_show_picture(parsed.picture.c_str(), parsed.ends_by_itself ? kTitlePictureMs : -1, hold);
    // A button let go while the picture showed (the release of the click that opened
    // it, say) may never reach the reader: the buttons count as up, as in the
    // terminal host.
    const dos::MouseState& mouse = dos::machine().mouse;
    if (!scripted_ && mouse.buttons != 0) dos::mouse_input(mouse.x, mouse.y, 0);
    have_frame_ = false;
    pointer_.clear();
    last_yield_ms_ = real_ms();
    return status;
}

} // namespace web
