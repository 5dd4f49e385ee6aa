// A session's link to a real terminal (a tty: a terminal window, the Linux console, the
// pseudo-terminal an SSH server gives): owns its file descriptors, raw mode, the
// alternate screen, mouse reporting and the signal handlers that give it back however
// the process ends, and lends it to child programs. One per process: the state the
// signal handlers read is static.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal/link.h"

namespace tty {

class TtyLink : public term::Link {
  public:
    TtyLink(int in_fd = 0, int out_fd = 1);
    ~TtyLink() override;
    TtyLink(const TtyLink&) = delete;
    TtyLink& operator=(const TtyLink&) = delete;

    // Takes the terminal: raw mode (signal keys kept), the alternate screen, cursor
    // hidden, `modes` on, signal handlers installed. False (with `error`) when input or
    // output is no terminal.
    bool open(const term::LinkModes& modes, std::string* error);
    // Gives the terminal back as it was found. Safe to call twice.
    void close();

    // term::Link
    int64_t now_ms() override;
    int64_t coarse_now_ms() override;
    bool write(std::string_view bytes) override;
    bool read(int timeout_ms, std::string& input) override;
    term::LinkNews take_news() override;
    term::TerminalSize size() override;
    void set_modes(const term::LinkModes& modes) override;
    int run_child(const std::string& file, const std::vector<std::string>& argv) override;

  private:
    int in_fd_, out_fd_;
    int write_fd_ = -1; // the output, non-blocking: out_fd_ opened again, or out_fd_ itself
    int64_t start_ns_;
    bool open_ = false;
};

} // namespace tty
