#include "tools/progress/progress_line.h"

#include <unistd.h>

#include "tools/cli/command_line.h"

namespace progress {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(200);
// Work done sooner than this shows no line at all.
constexpr auto kFirstAfter = std::chrono::milliseconds(500);

void write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return; // a progress line is not worth an error
        done += static_cast<size_t>(n);
    }
}

} // namespace

ProgressLine::ProgressLine(int fd)
    : fd_(fd), enabled_(isatty(fd) == 1), last_(std::chrono::steady_clock::now()) {}

bool ProgressLine::due() {
    if (!enabled_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < (shown_ ? kInterval : kFirstAfter)) return false;
    last_ = now;
    return true;
}

void ProgressLine::show(const std::string& text) {
    if (!enabled_) return;
    // Back to the line's start, the text, the rest of the old line erased. The text
    // names files, whose names may hold escape sequences.
    write_all(fd_, "\r" + cli::visible(text) + "\x1b[K");
    shown_ = true;
}

void ProgressLine::clear() {
    if (!shown_) return;
    write_all(fd_, "\r\x1b[K");
    shown_ = false;
}

} // namespace progress
