// The progress line of long batch work: drawn in place on a terminal, nothing in a pipe.
#include "tools/progress/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace {

// What is waiting to be read on `fd` (non-blocking).
std::string drain(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    return out;
}

TEST(ProgressLine, DrawnInPlaceOnATerminalAndErasedAtTheEnd) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw); // bytes through unchanged
    tcsetattr(slave, TCSANOW, &raw);
    {
        progress::ProgressLine line(slave);
        EXPECT_TRUE(line.enabled());
        line.show("recording, step 1 of 9");
        line.show("recording, step 2 of 9");
    }
    EXPECT_EQ(drain(master),
              "\rrecording, step 1 of 9\x1b[K\rrecording, step 2 of 9\x1b[K\r\x1b[K");
    close(slave);
    close(master);
}

TEST(ProgressLine, QuietWhenNotATerminal) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    {
        progress::ProgressLine line(pipe_fds[1]);
        EXPECT_FALSE(line.enabled());
        EXPECT_FALSE(line.due());
        line.show("recording");
        line.clear();
    }
    close(pipe_fds[1]);
    EXPECT_EQ(drain(pipe_fds[0]), "");
    close(pipe_fds[0]);
}

} // namespace
