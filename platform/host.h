// The narrow interface between the emulated PC and whatever presents it: a terminal
// session, the headless test host or the web page. Nothing in the platform knows which.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dos {

class Host {
  public:
    virtual ~Host() = default;

    // Milliseconds on the host's clock (real or virtual).
    virtual int64_t now_ms() = 0;

    // Called at every input poll of the program (kbhit with no key waiting, a
    // pointer status read). Cheap: may take pending input and present the screen
    // when it is due. `pointer_read` is true for a pointer status read.
    virtual void poll(bool pointer_read) = 0;

    // The program is spinning with nothing to do (kQuietPollsBeforeIdle polls in a
    // row saw no change, platform/idle.h). Present the screen and return once input
    // has arrived (pushed with push_key / mouse_input). The headless host delivers its next
    // scripted step or ends the run.
    virtual void idle() = 0;

    // Wait `ms` milliseconds, presenting the screen and taking input meanwhile.
    virtual void sleep_ms(int ms) = 0;

    // How many bytes the program may write to standard output, testing for a key
    // after each, before one of those tests could bring new input: the art viewer's
    // player writes that many as one run and tests once after it
    // (write_stdout_until_key). The default, 1, keeps a test after every byte.
    virtual size_t output_run_limit() { return 1; }

    // Standard output kept the console busy for `ms` more milliseconds (see
    // platform/output_speed.h): let that time pass before the program goes on, taking
    // input meanwhile, so that a key typed while art plays can stop it. Called when
    // the owed time reaches a whole millisecond, right after the bytes were drawn.
    virtual void output_wait(int ms) { sleep_ms(ms); }

    // Sound the bell.
    virtual void bell() {}

    // The display blinks cells with the blink bit by itself, at no cost while nothing
    // else changes (a terminal's own blink, SGR 5).
    virtual bool blink_costs_nothing() { return false; }

    // Run a program file by exactly this name (no search path, no shell) with this
    // argument vector and wait for it. Returns -1 when it could not be started,
    // else its exit status. The terminal session lends the terminal to the child.
    virtual int run_child(const std::string& file, const std::vector<std::string>& argv) = 0;
};

// The host the machine talks to; a null host makes waits return at once.
void attach_host(Host* host);
Host* host();

} // namespace dos
