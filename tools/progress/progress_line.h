// A progress line on standard error for long batch work: redrawn in place a few times
// a second while standard error is a terminal, never written otherwise (a log or a
// pipe gets no carriage returns).
#pragma once
#include <chrono>
#include <string>

namespace progress {

class ProgressLine {
  public:
    // `fd`: where the line goes (standard error unless a test says otherwise).
    explicit ProgressLine(int fd = 2);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // True when a new line is worth drawing: on a terminal, the work has gone on for
    // half a second, and the last line stood for a while. Cheap: call it as often as
    // work is done, build the text only then.
    bool due();
    // Draws `text` over the line drawn before.
    void show(const std::string& text);
    // Erases the line, leaving the cursor where it was found.
    void clear();

    bool enabled() const { return enabled_; }

  private:
    int fd_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_; // the start, then the last line drawn
};

} // namespace progress
