// What a session talks through: the bytes to and from a terminal, its size, the clock,
// and lending it to a child program. A real terminal is a tty link (hosts/tty); a test
// is a link in memory. Nothing here takes a terminal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace term {

struct TerminalSize {
    int cols = 80, rows = 25;
    int cell_width = 0, cell_height = 0; // a cell in pixels, where the terminal says; 0: unknown
};

// The modes the terminal is kept in while the session has it.
struct LinkModes {
    bool mouse = false;        // mouse reports (any motion, SGR encoding)
    bool sync_output = false;  // the terminal knows mode 2026 (a frame cut short ends it)
    bool kitty_images = false; // images placed with kitty graphics are deleted on leaving

    bool operator==(const LinkModes&) const = default;
};

// What happened on the link's side since the session last asked.
struct LinkNews {
    bool resized = false; // the terminal's size may have changed
    bool repaint = false; // the terminal was given away (a stop) and taken back
};

class Link {
  public:
    virtual ~Link() = default;

    // Milliseconds on a monotonic clock; `coarse_now_ms` may lag by a few but is cheaper,
    // for the checks made at every poll.
    virtual int64_t now_ms() = 0;
    virtual int64_t coarse_now_ms() { return now_ms(); }

    // Writes all of `bytes`; false when the terminal is gone.
    virtual bool write(std::string_view bytes) = 0;
    // Waits up to `timeout_ms` (0: only looks; -1: no limit) for the terminal to send
    // bytes or for news, and appends what it sent to `input`. False once the terminal's
    // input has ended: nothing more will come.
    virtual bool read(int timeout_ms, std::string& input) = 0;
    // News since the last call; the flags are cleared.
    virtual LinkNews take_news() = 0;
    // The terminal's size now; {0, 0} when it cannot be told.
    virtual TerminalSize size() = 0;
    virtual void set_modes(const LinkModes& modes) = 0;

    // Runs the program file `file` with `argv` and waits for it, the terminal lent to it
    // (its own modes, mouse reports off, cursor shown) and taken back after (whatever the
    // program left set is reset). -1 when it could not start, else its exit status.
    virtual int run_child(const std::string& file, const std::vector<std::string>& argv) = 0;
};

} // namespace term
