// The progress line of long batch work: drawn in place on a terminal, nothing in a pipe.
#include "tools/progress/progress_line.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace {

// Everything written into a pipe or a terminal whose writing side is closed: a
// terminal passes bytes on in the kernel's own time, and reports the end once all of
// them are read (the deadline only guards a test that went wrong).
std::string read_to_end(int fd) {
    std::string out;
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 30000) > 0) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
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
        line.show("recording \x1b]0;x\x07.ans, step 2 of 9"); // a name that sets the title
    }
    close(slave);
    EXPECT_EQ(read_to_end(master), "\rrecording, step 1 of 9\x1b[K"
                                   "\rrecording \\x1B]0;x\\x07.ans, step 2 of 9\x1b[K\r\x1b[K");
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
    EXPECT_EQ(read_to_end(pipe_fds[0]), "");
    close(pipe_fds[0]);
}

} // namespace
