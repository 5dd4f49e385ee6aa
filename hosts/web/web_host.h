// The emulated PC in a web page: frames drawn on a canvas, browser input turned into
// BIOS keys and driver input, the picture programs shown in the canvas. The reader's
// loops run unchanged; every wait yields to the browser (Asyncify), and a reader that
// waits for input sleeps until an event or the next blink.
//
// A script from the page plays first on a virtual clock, as in the headless runner:
// delays and waits take no real time, so the page arrives at the screen the runner
// shows for the same script. Then the real clock takes over and the person has it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/web/frame.h"
#include "hosts/web/step_player.h"
#include "platform/host.h"
#include "platform/pointer_feed.h"
#include "platform/screen_mark.h"

namespace web {

// What the screen shows in words, for screen readers. The program that joins the
// reader to the page tells it (the host knows the screen, not what it means).
struct ScreenWords {
    std::string said;   // announced politely once when it changes
    std::string detail; // the text alternative of what is shown
    bool operator==(const ScreenWords&) const = default;
};
class Narrator {
  public:
    virtual ~Narrator() = default;
    virtual ScreenWords screen() = 0;
    // A full-screen picture shown by the picture program, by its file ("ZEB4.DAT").
    virtual ScreenWords picture(const std::string& file) = 0;
};

class WebHost : public dos::Host {
  public:
    WebHost(FontSet fonts, std::vector<script::Step> steps, bool steady);

    // Draws the frame now if anything on it changed (`force`: in any case).
    void present(bool force = false);
    // A new run of the reader: what was shown is drawn afresh.
    void restart();
    // Tells the page, as frames go out, whether the design chooser shows (its key bar
    // offers the digits then).
    void watch_chooser(bool (*chooser_shows)()) { chooser_shows_ = chooser_shows; }
    // Who tells the screen in words; none: nothing is announced.
    void set_narrator(Narrator* narrator) { narrator_ = narrator; }

    // dos::Host
    int64_t now_ms() override;
    void poll(bool pointer_read) override;
    void idle() override;
    void sleep_ms(int ms) override;
    void output_wait(int ms) override;
    int run_child(const std::string& file, const std::vector<std::string>& argv) override;

  private:
    // What the last present showed, to tell cheaply whether anything changed.
    struct Snapshot {
        dos::ScreenMark mark;
        bool blink_on = true, cursor_on = false;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot take_snapshot(int64_t now) const;
    bool cursor_shown() const;
    // When the next blink of characters or cursor changes the frame; -1 for never.
    int64_t next_toggle(int64_t now) const;
    // Takes what the page queued; true when input was handed to the machine.
    // `waiting`: the program waits for input.
    bool take_input(bool waiting);
    // A poll's work: input when due, and a frame when due.
    void take_input_and_present(bool pointer_read);
    // While the script plays: delivers its steps due now; when the program waits,
    // first moves the clock to the next step. Ends the script once it is through.
    bool play_script(bool waiting);
    bool scripted() const { return scripted_; }
    int64_t real_ms() const;
    // Gives the browser the thread for up to `ms` (-1: until input), woken by input.
    void wait(int64_t ms);
    // Lets the browser run now and then while the program is busy.
    void yield_if_due();
    void update_text();
    void tell(const ScreenWords& words);

    FontSet fonts_;
    StepPlayer player_;
    bool steady_; // no blinking: blink cells stay on, the cursor stays lit
    bool scripted_;
    int64_t virtual_ms_ = 0; // the clock while the script plays
    int64_t offset_ms_ = 0;  // afterwards: real time plus this, so the clock runs on
    std::vector<uint32_t> pixels_;
    Snapshot shown_;
    bool have_frame_ = false;
    int64_t last_present_ms_ = -100;
    int64_t last_yield_ms_ = 0;
    int64_t last_input_ms_ = -100;
    int64_t output_clock_ms_ = 0; // when the console is done with what was written
    dos::PointerFeed pointer_;    // the pointer's input on its way to the driver
    std::string text_;
    bool (*chooser_shows_)() = nullptr;
    int chooser_told_ = -1; // what the page was told: 0, 1, or -1 for nothing yet
    Narrator* narrator_ = nullptr;
    ScreenWords told_;
};

} // namespace web
