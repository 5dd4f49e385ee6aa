// The emulated PC shown in a real terminal: diffed frames out, keys and mouse in,
// the terminal's modes taken at start and given back at the end (and on every
// signal that ends or stops the program).
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "hosts/terminal/capabilities.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/renderer.h"
#include "platform/host.h"
#include "platform/screen_mark.h"

namespace term {

struct HostOptions {
    int in_fd = 0;
    int out_fd = 1;
    std::string program_name = "nocturnix"; // named in the small-terminal notice
    bool query = true;                      // ask the terminal about its abilities
};

class TerminalHost : public dos::Host {
  public:
    explicit TerminalHost(const HostOptions& options);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // Takes the terminal: raw mode, alternate screen, capabilities, signal handlers.
    // False (with `error`) when the input is no terminal.
    bool start(std::string* error);
    // Gives the terminal back as it was. Safe to call twice.
    void restore();

    const Capabilities& capabilities() const { return caps_; }
    // Writes the screen now if it changed.
    void present();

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
    int run_child(const std::string& file, const std::vector<std::string>& argv) override;

  private:
    // The machine's screen as this host shows it: no pointer before the terminal
    // reported the mouse.
    dos::ScreenMark take_snapshot() const;
    bool screen_changed(int64_t now);
    bool blink_on(int64_t now) const;
    int64_t next_blink_toggle(int64_t now) const;

    // Waits for input or a signal up to `timeout_ms` (-1: no limit). Returns true
    // when keys or mouse events were handed to the machine.
    bool wait_and_take_input(int timeout_ms);
    // Reads what the input holds now and hands it over; true when input was given.
    bool read_input();
    bool deliver(const std::vector<InputEvent>& events);
    // Hands queued pointer input to the driver: a button change only once the program
    // has read the pointer since the last one; while the program waits (`waiting`),
    // one held-back change when nothing else could go. True when something went.
    bool deliver_mouse(bool waiting);
    void handle_signals();
    void read_terminal_size();
    void input_closed();
    void query_capabilities();
    void update_mode_options();
    int timeout_until_next_event(int64_t now, int64_t deadline) const;

    HostOptions options_;
    Capabilities caps_;
    KeyDecoder decoder_;
    int64_t start_ns_ = 0;
    int64_t last_byte_ms_ = 0;
    int64_t last_read_ms_ = -100;
    int64_t last_present_ms_ = -100;
    int64_t last_bell_ms_ = -1000;
    int64_t output_clock_ms_ = 0; // when the console is done with what was written
    bool started_ = false;

    Frame last_frame_;
    bool have_last_frame_ = false;
    TerminalState state_;
    dos::ScreenMark shown_;
    bool blink_visible_ = false; // the last frame holds blinking cells
    bool blink_shown_on_ = true;
    int term_cols_ = 80, term_rows_ = 50;
    // Where the screen stands on a larger terminal, in cells: it is centred.
    int origin_x_ = 0, origin_y_ = 0;
    bool notice_shown_ = false;
    // After a child program, polls present nothing until video memory changes.
    bool hold_after_child_ = false;
    uint64_t changes_after_child_ = 0;
    std::string out_;
    // Pointer reports not yet handed to the driver (see deliver_mouse), in driver units
    // relative to the screen.
    std::deque<InputEvent> mouse_queue_;
    bool button_change_unread_ = false; // the program has not read the last change
    bool idling_ = false;               // inside idle(): nothing is held back
    // The terminal has reported the mouse: only then is the pointer drawn, so an
    // untouched or absent mouse leaves no inverted cell on the screen.
    bool mouse_reported_ = false;
};

// The notice shown when the terminal is smaller than the screen.
std::string small_terminal_notice(const std::string& program, int need_rows, int cols, int rows);
// The notice as it is shown: whole words in lines of at most `cols` cells, at most
// `rows` lines; shortened (to "needs 80x50, is 20x5", and down to "80x50") where the
// whole sentence does not fit, and empty where not even the size does.
std::vector<std::string> small_terminal_notice_lines(const std::string& program, int need_rows,
                                                     int cols, int rows);

} // namespace term
