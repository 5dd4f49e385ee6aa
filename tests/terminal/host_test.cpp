// TerminalHost on a pseudo-terminal, in this process: what the other side of the
// terminal sees (through the terminal model) and what reaches the machine.
#include "hosts/terminal/terminal_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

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

// Lets the host take input (its delays read the terminal) until `done` holds.
template <typename Done> void take_input_until(TerminalHost& host, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        host.sleep_ms(2);
}

class HostTest : public testing::Test {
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
        use_glyphs(GlyphSet::kUtf8);
    }

    std::unique_ptr<TerminalHost> start_host(FarSide& far) {
        HostOptions options;
        options.in_fd = options.out_fd = far.slave();
        options.query = false;
        auto host = std::make_unique<TerminalHost>(options);
        std::string error;
        EXPECT_TRUE(host->start(&error)) << error;
        dos::attach_host(host.get());
        return host;
    }
};

std::u32string row_text(const term_test::TerminalModel& model, int y, int cols = 80) {
    std::u32string row;
    for (int x = 0; x < cols; ++x)
        row += model.at(x, y).cp;
    return row;
}

TEST_F(HostTest, PresentShowsTextPointerAndCursor) {
    FarSide far(80, 50);
    auto host = start_host(far);
    dos::textmode(64);
    dos::textcolor(14);
    dos::textbackground(1);
    dos::gotoxy(3, 2);
    dos::cprintf("Hi \xc9\xcd");
    dos::Regs r;
    r.ax = 0; // reset, then show the pointer at column 11, row 6
    dos::int33(r);
    r = {};
    r.ax = 4;
    r.cx = 80;
    r.dx = 40;
    dos::int33(r);
    r = {};
    r.ax = 1;
    dos::int33(r);
    host->present();

    term_test::TerminalModel model(80, 50);
    model.feed(far.output_with("\x1b[?25h")); // the end of the frame: the cursor shown
    EXPECT_EQ(row_text(model, 1).substr(0, 8), U"  Hi ╔═ ");
    EXPECT_EQ(model.at(2, 1).fg, 0xFFFF55u);
    EXPECT_EQ(model.at(2, 1).bg, 0x0000AAu);
    EXPECT_EQ(model.at(10, 5).bg, 0x000000u) << "no pointer before the terminal reports one";
    EXPECT_TRUE(model.cursor_visible());
    EXPECT_EQ(model.cursor_x(), 7);
    EXPECT_EQ(model.cursor_y(), 1);

    far.type("\x1b[<35;12;6M"); // the mouse moves to column 12, row 6
    take_input_until(*host, [] { return dos::machine().mouse.x == 88; });
    ASSERT_EQ(dos::machine().mouse.x, 88);
    dos::cprintf("!"); // the end of the next frame
    host->present();
    model.feed(far.output_with("!"));
    EXPECT_EQ(model.at(11, 5).bg, 0xAAAAAAu) << "the pointer's cell is shown inverted";
    EXPECT_EQ(dos::peek_cell(5 * 80 + 11), 0x0720) << "and not written into video memory";
    host->restore();
}

// A program that polls the button state sees every click, even when its press and
// its release come in one read from the terminal.
TEST_F(HostTest, ButtonChangesReachTheProgramOnePerPointerRead) {
    FarSide far(80, 50);
    auto host = start_host(far);
    dos::textmode(64);
    auto buttons_read = [] {
        dos::Regs r;
        r.ax = 3;
        dos::int33(r);
        return r.bx;
    };
    dos::Regs wheel;
    wheel.ax = 0x11; // the wheel's notches come in BH
    dos::int33(wheel);
    far.type("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<35;11;5M\x1b[<65;11;5M");
    take_input_until(*host, [] { return dos::machine().mouse.buttons != 0; });
    ASSERT_EQ(dos::machine().mouse.buttons, 1) << "the press went in";
    host->sleep_ms(20);
    EXPECT_EQ(dos::machine().mouse.buttons, 1) << "the release waits for a read";
    EXPECT_EQ(buttons_read(), 1);
    EXPECT_EQ(buttons_read(), 0x0100) << "the next read sees the release and the wheel";
    EXPECT_EQ(dos::machine().mouse.x, 80) << "and the motion behind it";

    // A program that waits without reading the pointer still gets each change, one
    // each time it waits, so that a loop which idles between reads sees them all.
    far.type("\x1b[<0;10;5M\x1b[<0;10;5m");
    host->idle();
    EXPECT_EQ(dos::machine().mouse.buttons, 1);
    EXPECT_EQ(dos::machine().mouse.press_count[0], 2);
    host->idle();
    EXPECT_EQ(dos::machine().mouse.buttons, 0);
    EXPECT_EQ(dos::machine().mouse.release_count[0], 2);
    host->restore();
}

// However small the terminal, the notice is whole words within its lines, shortened
// where the sentence does not fit: a number is never cut.
TEST_F(HostTest, SmallTerminalNoticeFitsAnySize) {
    const struct {
        int cols, rows;
        std::vector<std::u32string> shown; // the rows of the notice, trimmed
    } cases[] = {
        {20, 5, {U"nocturnix needs", U"80x50, this terminal", U"is 20x5 — enlarge it"}},
        {20, 2, {U"needs 80x50, is 20x2"}},
        {11, 2, {U"needs 80x50"}},
        {5, 1, {U"80x50"}},
        {4, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        FarSide far(c.cols, c.rows);
        auto host = start_host(far);
        dos::textmode(64);
        dos::cprintf("picture");
        host->present();
        term_test::TerminalModel model(c.cols, c.rows);
        model.feed(far.output_with("\x1b[2J"));
        std::vector<std::u32string> shown;
        for (int y = 0; y < c.rows; ++y) {
            std::u32string row = row_text(model, y, c.cols);
            const size_t first = row.find_first_not_of(U' ');
            if (first != std::u32string::npos)
                shown.push_back(row.substr(first, row.find_last_not_of(U' ') + 1 - first));
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(model.scrolled());
        host->restore();
        dos::attach_host(nullptr);
    }
}

// Where the terminal cannot show Unicode, every character goes out as an ASCII
// stand-in, the notice's dash too.
TEST_F(HostTest, AsciiTerminalGetsOnlyAscii) {
    use_glyphs(GlyphSet::kAscii);
    for (int code = 0; code < 256; ++code) {
        const std::string& glyph = glyph_utf8(static_cast<uint8_t>(code));
        ASSERT_EQ(glyph.size(), 1u) << code;
        EXPECT_TRUE(glyph[0] >= 0x20 && glyph[0] <= 0x7E) << code;
    }
    setenv("NOCTURNIX_CHARSET", "ascii", 1);
    FarSide far(80, 25);
    auto host = start_host(far);
    dos::textmode(3);
    dos::cprintf("\xc9\xcd\xbb caf\x82 \xb0\xb1\xdb");
    host->present();
    term_test::TerminalModel model(80, 25);
    const std::string out = far.output_with("caf");
    model.feed(out);
    EXPECT_EQ(row_text(model, 0).substr(0, 12), U"+-+ cafe .:#");
    far.resize(40, 10);
    raise(SIGWINCH);
    host->present();
    const std::string notice = far.output_with("enlarge");
    EXPECT_NE(notice.find("40x10 - enlarge it"), std::string::npos) << notice;
    for (char c : notice)
        ASSERT_EQ(static_cast<uint8_t>(c) & 0x80, 0) << "a byte that is no ASCII";
    host->restore();
}

TEST_F(HostTest, SmallTerminalShowsANoticeUntilEnlarged) {
    FarSide far(80, 24);
    auto host = start_host(far);
    dos::textmode(64);
    dos::cprintf("picture");
    host->present();
    const std::string notice = "nocturnix needs 80x50, this terminal is 80x24 \u2014 enlarge it";
    term_test::TerminalModel model(80, 24);
    model.feed(far.output_with("enlarge it"));
    std::u32string row = row_text(model, 11);
    EXPECT_NE(row.find(U"nocturnix needs 80x50, this terminal is 80x24 — enlarge it"),
              std::u32string::npos);
    EXPECT_EQ(row.find(U'n'), 11u) << "centred: (80 - 58) / 2 cells before it";

    far.resize(80, 50);
    raise(SIGWINCH); // the pseudo-terminal is not ours to be signalled by
    host->present();
    term_test::TerminalModel big(80, 50);
    std::string all = far.output_with("picture");
    big.feed(all.substr(all.rfind("\x1b[2J")));
    EXPECT_EQ(row_text(big, 0).substr(0, 8), U"picture ");
    host->restore();
}

TEST_F(HostTest, ALargerTerminalCentresTheScreenAndItsMouse) {
    FarSide far(100, 60);
    auto host = start_host(far);
    dos::textmode(3);
    dos::cprintf("picture");
    host->present();
    term_test::TerminalModel model(100, 60);
    model.feed(far.output_with("picture"));
    // (100 - 80) / 2 columns and (60 - 25) / 2 rows before the screen's corner.
    EXPECT_EQ(row_text(model, 17, 100).substr(10, 8), U"picture ");
    EXPECT_EQ(row_text(model, 17, 100).substr(0, 10), std::u32string(10, U' '));
    // A report at terminal cell (21, 20), 1-based, is the screen's cell (11, 3).
    far.type("\x1b[<0;21;20M");
    take_input_until(*host, [] { return dos::machine().mouse.buttons != 0; });
    EXPECT_EQ(dos::machine().mouse.buttons, 1);
    EXPECT_EQ(dos::machine().mouse.x, 10 * 8);
    EXPECT_EQ(dos::machine().mouse.y, 2 * 8);
    host->restore();
}

TEST_F(HostTest, KeysAndMouseReachTheMachine) {
    FarSide far(80, 50);
    auto host = start_host(far);
    dos::textmode(64);
    far.type("\x1b[Ax\x1b[<2;10;5M");
    host->idle(); // returns once input has arrived
    take_input_until(*host, [] { return dos::machine().mouse.buttons != 0; });
    ASSERT_EQ(dos::kbhit() != 0, true);
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 72);
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_EQ(dos::machine().mouse.buttons, 2);
    EXPECT_EQ(dos::machine().mouse.y, 32);

    // A lone Escape arrives after a short wait (50 ms), not held for a next byte; the
    // bound is loose so that a loaded machine cannot fail it.
    far.type("\x1b");
    auto start = std::chrono::steady_clock::now();
    host->idle();
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(dos::getch(), 27);
    EXPECT_LT(waited, std::chrono::seconds(2));
    host->restore();
}

TEST_F(HostTest, ChildGetsTheSavedModesAndTheScreenIsTakenBack) {
    FarSide far(80, 50);
    auto host = start_host(far);
    dos::textmode(64);
    dos::cprintf("before");
    host->present();
    far.output_with("before");
    EXPECT_EQ(host->run_child("/bin/true", {"true"}), 0);
    EXPECT_EQ(host->run_child("/nonexistent/program", {"x"}), -1);
    std::string out = far.output_with("before", 2);
    // Lent: mouse off, colours reset, cursor shown; then taken: alternate screen,
    // cursor hidden, mouse on, everything repainted.
    size_t lent = out.find("\x1b[?1000l\x1b[0m\x1b[?25h");
    ASSERT_NE(lent, std::string::npos);
    size_t taken = out.find("\x1b[?1049h\x1b[?25l", lent);
    ASSERT_NE(taken, std::string::npos);
    EXPECT_NE(out.find("before", taken), std::string::npos) << "no repaint after the child";
    host->restore();
}

TEST_F(HostTest, AButtonHeldWhenAChildStartsCountsAsUpAfterIt) {
    FarSide far(80, 50);
    auto host = start_host(far);
    far.type("\x1b[<0;10;5M"); // pressed; the release will go to the child
    take_input_until(*host, [] { return dos::machine().mouse.buttons != 0; });
    ASSERT_EQ(dos::machine().mouse.buttons, 1);
    EXPECT_EQ(host->run_child("/bin/true", {"true"}), 0);
    EXPECT_EQ(dos::machine().mouse.buttons, 0);
    EXPECT_EQ(dos::machine().mouse.x, 72) << "the pointer stays where it was";
    host->restore();
}

} // namespace
} // namespace term
