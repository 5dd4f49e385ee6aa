// The emulated PC as a terminal session: the machine's screen turned into bytes for the
// terminal (frames diffed, centred, a notice when the terminal is too small, blink) and
// the terminal's bytes turned into keys and mouse input, paced in real time. It talks
// only to a Link: it takes no terminal, installs no signal handler and never ends the
// process. When the link's far side is gone, it throws LinkClosed out of the program's
// loops, and the tool that runs the program ends.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/terminal/capabilities.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/link.h"
#include "hosts/terminal/pixel_presentation.h"
#include "hosts/terminal/presentation.h"
#include "hosts/terminal/screen_window.h"
#include "platform/host.h"
#include "platform/pointer_feed.h"
#include "platform/screen_mark.h"

namespace term {

// Thrown by the session when the terminal went away (its input ended, a write failed):
// nothing more can happen. Reader code never catches (...), so it reaches the tool.
struct LinkClosed {};

// The modes a terminal with these capabilities is kept in.
LinkModes link_modes(const Capabilities& caps);

class Session : public dos::Host {
  public:
    // `program_name` is named in the small-terminal notice, which offers `instead`, a
    // command that needs no large terminal, where it is not empty.
    Session(Link& link, const Capabilities& caps, std::string program_name,
            std::string instead = "");
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Installs the mouse driver where the terminal reports the mouse, chooses the
    // characters, asks the terminal what it can do (where it answers queries; keys typed
    // meanwhile are kept) and reads its size.
    void start();
    const Capabilities& capabilities() const { return caps_; }
    // Writes the screen now if it changed.
    void present();
    // The terminal went away; every call does nothing from then on.
    bool closed() const { return closed_; }

    // dos::Host
    int64_t now_ms() override;
    void poll(bool pointer_read) override;
    void idle() override;
    void sleep_ms(int ms) override;
    // Keys come in real time: a test after every few kilobytes of output (a few
    // microseconds of drawing) sees them as soon as one after every byte would.
    size_t output_run_limit() override { return 4096; }
    void output_wait(int ms) override;
    void bell() override;
    bool blink_costs_nothing() override { return caps_.terminal_blinks; }
    int run_child(const std::string& file, const std::vector<std::string>& argv) override;

  private:
    // The machine's screen as this session shows it: no pointer before the terminal
    // reported the mouse.
    dos::ScreenMark take_mark() const;
    ScreenView screen_view(int64_t now) const;
    bool screen_changed(int64_t now);
    // Everything the terminal shows is unknown: the next present paints it all.
    void forget_screen();
    void write(const std::string& bytes);

    // Waits for input or news up to `timeout_ms` (-1: no limit). Returns true when keys
    // or mouse events were handed to the machine.
    bool wait_and_take_input(int timeout_ms);
    bool deliver(const std::vector<InputEvent>& events);
    // The terminal shows the screen (whole or a window), not the notice.
    bool screen_shown() const;
    // Where the window stands now, following the program's focus.
    Viewport place_window(bool cursor_visible);
    // Shift+arrows and Shift+PgUp/PgDn move the window, and so does the wheel where the
    // program does not read it; true when `e` was taken for that.
    bool move_window_by(const InputEvent& e);
    // Keys typed while the notice showed go to the machine once the screen shows.
    bool release_held_keys();
    // A poll's work: input when due, and a frame when due.
    void take_input_and_present(bool pointer_read);
    void take_news();
    void read_terminal_size();
    [[noreturn]] void link_closed();
    void query_capabilities();
    // The pixel presentation, where the terminal draws pictures and the fonts are there.
    void prepare_pixels();
    // The presentation for the terminal's size now: pixels where NOCTURNIX_GRAPHICS asks
    // for them or the text screen does not fit, and the picture does.
    Presentation* choose_presentation(bool text_fits);
    // The terminal blinks blinking cells itself: text cells only.
    bool terminal_blinks() const;
    int timeout_until_next_event(int64_t now, int64_t deadline) const;

    Link& link_;
    Capabilities caps_;
    std::string program_name_;
    std::string instead_;
    std::unique_ptr<TextPresentation> text_;
    std::unique_ptr<PixelPresentation> pixels_; // none where pixels cannot be shown
    Presentation* presentation_;                // the one drawing now
    KeyDecoder decoder_;
    bool closed_ = false;
    int64_t last_byte_ms_ = 0;
    int64_t last_read_ms_ = -100;
    int64_t last_present_ms_ = -100;
    int64_t last_bell_ms_ = -1000;
    int64_t output_clock_ms_ = 0; // when the console is done with what was written

    bool have_frame_ = false; // the terminal shows a frame the presentation drew
    dos::ScreenMark shown_;
    bool blink_visible_ = false; // the last frame holds blinking cells
    bool blink_shown_on_ = true;
    TerminalSize size_;
    // What of the screen the terminal shows, and where: the whole screen centred on a
    // larger terminal, else a window onto it.
    Viewport port_;
    ScreenWindow window_;
    // A new screen (a mode switch) places the window afresh once the program said what
    // it shows (its focus), or at once where it never says.
    uint64_t mode_sets_seen_ = 0;
    bool fresh_window_ = true;
    bool window_moved_ = false; // moved by hand since the last present
    bool notice_shown_ = false;
    std::vector<uint16_t> held_keys_; // typed while the notice showed
    // After a child program, polls present nothing until video memory changes.
    bool hold_after_child_ = false;
    uint64_t changes_after_child_ = 0;
    std::string out_;
    // Pointer reports on their way to the driver, relative to the screen.
    dos::PointerFeed pointer_feed_;
    bool idling_ = false; // inside idle(): the program waits for input
    // The terminal has reported the mouse: only then is the pointer drawn, so an
    // untouched or absent mouse leaves no inverted cell on the screen.
    bool mouse_reported_ = false;
};

} // namespace term
