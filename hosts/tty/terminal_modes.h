// The real terminal's modes: raw input, the alternate screen, mouse reporting, the
// cursor; and the signal handlers that give the terminal back in every way the
// program can end. Everything a handler does is async-signal-safe: the sequences
// are built beforehand and the saved terminal state lives in static storage, so there
// is one terminal per process (TtyLink is its owner).
#pragma once
#include <csignal>
#include <cstddef>

namespace tty {

struct ModeOptions {
    int in_fd = 0;
    int out_fd = 1;            // non-blocking: every write to it has a bound
    bool mouse = false;        // report mouse events (any motion, SGR encoding)
    bool sync_output = false;  // the terminal knows mode 2026
    bool kitty_images = false; // images may be placed with kitty graphics
};

// Saves the terminal's state; false when `in_fd` is no terminal.
bool save_terminal(int in_fd, int out_fd);
// Sets which modes take_terminal turns on (and restore_terminal off).
void set_mode_options(const ModeOptions& options);

// Raw input (signals kept: Ctrl+C, Ctrl+Z, Ctrl+\ still work), the alternate
// screen, hidden cursor, mouse reporting on.
void take_terminal();
// For a child program: the saved input modes, mouse reporting off, cursor shown,
// colours reset; the alternate screen stays.
void lend_terminal();
// After a child program: back on the alternate screen, first resets what a program can
// leave set (a soft reset, the scroll region, origin and insert modes, character sets,
// colours), then takes the terminal as take_terminal does.
void take_terminal_from_child();
inline constexpr const char kChildReset[] = "\x1b[!p\x1b[r\x1b[?6l\x1b[4l\x1b(B\x1b)B\x0f\x1b[0m";
// Everything back as saved; does nothing when the terminal is not taken. A terminal that
// does not read gets half a second for each sequence; its modes come back in any case.
void restore_terminal();

// Handlers for termination, crash, stop/continue and resize signals, and the
// self-pipe that wakes a waiting poll() when one arrives.
void install_signal_handlers();
void remove_signal_handlers();
int signal_pipe_fd();
void drain_signal_pipe();
// While a child program runs, stop and continue leave the terminal to it.
void set_child_running(bool running);
// Set by resize and continue; each returns and clears its flag.
bool take_resized();
bool take_repaint_needed();

// Holds the terminating and stopping signals back while a frame is written, so a
// restore never lands in the middle of an escape sequence.
class SignalBlock {
  public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

  private:
    sigset_t old_mask_;
};

// Where the output is a description the shell shares and no other could be opened:
// sets O_NONBLOCK on it until restore_terminal puts the flags back.
void set_shared_output_nonblocking(int fd);

// Writes a frame to the output (non-blocking) inside a SignalBlock: waits as long as the
// terminal takes to read it, but once an end signal is waiting, one second more at
// most, then gives the frame up so that the signal can end the program. False when the
// terminal is gone or the frame was given up.
bool write_frame(const char* data, size_t size);

} // namespace tty
