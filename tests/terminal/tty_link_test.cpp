// A session over the tty link of a pseudo-terminal, in this process: what the other
// side of the terminal sees (through the terminal model), what reaches the machine,
// and the terminal's modes around a child program.
#include "hosts/tty/tty_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

#include "hosts/terminal/session.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "tests/terminal/terminal_model.h"

namespace term {
namespace {

// How long a test waits for what it expects; a passing test never waits it out.
constexpr std::chrono::seconds kPatience{30};

// The far side of a pseudo-terminal: everything written to it is collected.
class FarSide {
  public:
    FarSide(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        openpty(&master_, &slave_, nullptr, nullptr, &ws);
        reader_ = std::thread([this] {
            char buf[65536];
            for (;;) {
                pollfd p{master_, POLLIN, 0};
                if (stop_) return;
                if (::poll(&p, 1, 10) <= 0) continue;
                ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) return;
                std::lock_guard<std::mutex> lock(mutex_);
                output_.append(buf, static_cast<size_t>(n));
            }
        });
    }
    ~FarSide() {
        stop_ = true;
        reader_.join();
        close(slave_);
        close(master_);
    }
    int slave() const { return slave_; }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // Waits until the output holds `text` `times` times (the reader thread is
    // asynchronous), for as long as a loaded machine may need.
    std::string output_with(const std::string& text, int times = 1) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                int found = 0;
                for (size_t at = output_.find(text); at != std::string::npos;
                     at = output_.find(text, at + 1))
                    ++found;
                if (found >= times) return output_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }

  private:
    int master_ = -1, slave_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::string output_;
    volatile bool stop_ = false;
};

// Lets the session take input (its delays read the terminal) until `done` holds.
template <typename Done> void take_input_until(Session& session, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        session.sleep_ms(2);
}

// A session and the tty link under it.
struct Terminal {
    explicit Terminal(int fd) : link(fd, fd) {}
    tty::TtyLink link;
    std::unique_ptr<Session> session;
};

class TtyLinkTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        setenv("NOCTURNIX_CHARSET", "utf8", 1);
        unsetenv("NOCTURNIX_NO_MOUSE");
        unsetenv("NOCTURNIX_COLORS");
        dos::reset_machine();
    }
    void TearDown() override {
        dos::attach_host(nullptr);
        use_glyphs(cp437::Charset::kUtf8);
    }

    std::unique_ptr<Terminal> start_host(FarSide& far) {
        auto terminal = std::make_unique<Terminal>(far.slave());
        Capabilities caps;
        std::string error;
        EXPECT_TRUE(capabilities_from_environment(read_environment(), caps, error)) << error;
        caps.query = false;
        EXPECT_TRUE(terminal->link.open(link_modes(caps), &error)) << error;
        terminal->session = std::make_unique<Session>(terminal->link, caps, "nocturnix");
        terminal->session->start();
        dos::attach_host(terminal->session.get());
        return terminal;
    }
};

std::u32string row_text(const term_test::TerminalModel& model, int y, int cols = 80) {
    std::u32string row;
    for (int x = 0; x < cols; ++x)
        row += model.at(x, y).cp;
    return row;
}

TEST_F(TtyLinkTest, SmallTerminalShowsANoticeUntilEnlarged) {
    FarSide far(80, 11);
    auto host = start_host(far);
    dos::textmode(64);
    dos::cprintf("picture");
    host->session->present();
    term_test::TerminalModel model(80, 11);
    model.feed(far.output_with("enlarge it"));
    std::u32string row = row_text(model, 5);
    EXPECT_NE(row.find(U"nocturnix needs 40x12, this terminal is 80x11 — enlarge it"),
              std::u32string::npos);
    EXPECT_EQ(row.find(U'n'), 11u) << "centred: (80 - 58) / 2 cells before it";

    far.resize(80, 50);
    raise(SIGWINCH); // the pseudo-terminal is not ours to be signalled by
    host->session->present();
    term_test::TerminalModel big(80, 50);
    std::string all = far.output_with("picture");
    big.feed(all.substr(all.rfind("\x1b[2J")));
    EXPECT_EQ(row_text(big, 0).substr(0, 8), U"picture ");
    host->link.close();
}

TEST_F(TtyLinkTest, KeysAndMouseReachTheMachine) {
    FarSide far(80, 50);
    auto host = start_host(far);
    dos::textmode(64);
    far.type("\x1b[Ax\x1b[<35;10;5M\x1b[<2;10;5M");
    host->session->idle(); // returns once input has arrived
    take_input_until(*host->session, [] { return dos::machine().mouse.buttons != 0; });
    ASSERT_EQ(dos::kbhit() != 0, true);
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 72);
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_EQ(dos::machine().mouse.buttons, 2);
    EXPECT_EQ(dos::machine().mouse.y, 32);

    // A lone Escape arrives after a short wait (25 ms), not held for a next byte; the
    // bound is loose so that a loaded machine cannot fail it.
    far.type("\x1b");
    auto start = std::chrono::steady_clock::now();
    host->session->idle();
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(dos::getch(), 27);
    EXPECT_LT(waited, std::chrono::seconds(2));
    host->link.close();
}

TEST_F(TtyLinkTest, ChildGetsTheSavedModesAndTheScreenIsTakenBack) {
    FarSide far(80, 50);
    auto host = start_host(far);
    dos::textmode(64);
    dos::cprintf("before");
    host->session->present();
    far.output_with("before");
    EXPECT_EQ(host->session->run_child("/bin/true", {"true"}), 0);
    EXPECT_EQ(host->session->run_child("/nonexistent/program", {"x"}), -1);
    std::string out = far.output_with("before", 2);
    // Lent: mouse off, colours reset, cursor shown; then taken: alternate screen,
    // cursor hidden, mouse on, everything repainted.
    size_t lent = out.find("\x1b[?1000l\x1b[0m\x1b[?25h");
    ASSERT_NE(lent, std::string::npos);
    size_t taken = out.find("\x1b[?1049h\x1b[?25l", lent);
    ASSERT_NE(taken, std::string::npos);
    EXPECT_NE(out.find("before", taken), std::string::npos) << "no repaint after the child";
    host->link.close();
}

} // namespace
} // namespace term
