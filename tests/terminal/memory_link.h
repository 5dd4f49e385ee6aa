// A link in memory, for session tests without a terminal: what the session writes is
// kept, what the test types is read at the session's next look, and time is virtual:
// it passes only while the session waits for input. A wait without a limit while
// nothing is typed is the input's end (nothing could ever come).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hosts/terminal/link.h"

namespace term_test {

struct ChildCall {
    std::string file;
    std::vector<std::string> argv;
};

class MemoryLink : public term::Link {
  public:
    MemoryLink(int cols, int rows) : size_{cols, rows} {}

    void type(const std::string& bytes) { typed_ += bytes; }
    void resize(int cols, int rows) {
        size_ = {cols, rows};
        news_.resized = true;
    }
    void pass(int64_t ms) { now_ms_ += ms; }
    void end_input() { ended_ = true; }
    void break_output() { broken_ = true; }
    // Takes what was written since the last call.
    std::string take_written() { return std::exchange(written_, {}); }
    const std::vector<ChildCall>& children() const { return children_; }
    term::LinkModes modes() const { return modes_; }

    int64_t now_ms() override { return now_ms_; }
    bool write(std::string_view bytes) override {
        if (broken_) return false;
        written_ += bytes;
        return true;
    }
    bool read(int timeout_ms, std::string& input) override {
        if (!typed_.empty()) {
            input += std::exchange(typed_, {});
            return true;
        }
        if (ended_ || timeout_ms < 0) return false;
        now_ms_ += timeout_ms;
        return true;
    }
    term::LinkNews take_news() override { return std::exchange(news_, {}); }
    term::TerminalSize size() override { return size_; }
    void set_modes(const term::LinkModes& modes) override { modes_ = modes; }
    int run_child(const std::string& file, const std::vector<std::string>& argv) override {
        children_.push_back({file, argv});
        return 0;
    }

  private:
    term::TerminalSize size_;
    term::LinkNews news_;
    term::LinkModes modes_;
    std::string typed_, written_;
    std::vector<ChildCall> children_;
    int64_t now_ms_ = 0;
    bool ended_ = false, broken_ = false;
};

} // namespace term_test
