// The terminal session over a link in memory: what the terminal is sent (played back
// through the terminal model), what reaches the machine, and when, on virtual time.
#include "hosts/terminal/session.h"

#include <gtest/gtest.h>

#include "hosts/terminal/screen_layout.h"
#include "hosts/terminal/screen_window.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "tests/terminal/memory_link.h"
#include "tests/terminal/terminal_model.h"

namespace term {
namespace {

using term_test::MemoryLink;
using term_test::TerminalModel;

Capabilities full_capabilities() {
    Capabilities caps;
    caps.depth = ColorDepth::kTrueColor;
    caps.mouse = true;
    caps.charset = cp437::Charset::kUtf8;
    return caps;
}

class SessionTest : public testing::Test {
  protected:
    void SetUp() override { dos::reset_machine(); }
    void TearDown() override {
        dos::attach_host(nullptr);
        use_glyphs(cp437::Charset::kUtf8);
    }

    std::unique_ptr<Session> start(MemoryLink& link, const Capabilities& caps) {
        auto session = std::make_unique<Session>(link, caps, "nocturnix");
        session->start();
        dos::attach_host(session.get());
        return session;
    }
    std::unique_ptr<Session> start(MemoryLink& link) { return start(link, full_capabilities()); }
};

std::u32string row_text(const TerminalModel& model, int y, int cols = 80) {
    std::u32string row;
    for (int x = 0; x < cols; ++x)
        row += model.at(x, y).cp;
    return row;
}

// The rows of a terminal that hold something, trimmed.
std::vector<std::u32string> shown_rows(const TerminalModel& model, int cols, int rows) {
    std::vector<std::u32string> shown;
    for (int y = 0; y < rows; ++y) {
        std::u32string row = row_text(model, y, cols);
        const size_t first = row.find_first_not_of(U' ');
        if (first != std::u32string::npos)
            shown.push_back(row.substr(first, row.find_last_not_of(U' ') + 1 - first));
    }
    return shown;
}

int buttons_read() {
    dos::Regs r;
    r.ax = 3;
    dos::int33(r);
    return r.bx;
}

void show_pointer() {
    dos::Regs r;
    r.ax = 0; // reset, which leaves the pointer hidden until one show
    dos::int33(r);
    r = {};
    r.ax = 1;
    dos::int33(r);
}

// What a terminal shows of the screen: the whole screen centred where it fits; else a
// window as large as the terminal allows on each axis the screen does not fit, centred on
// the others, starting fresh with the focus's end at its end (rows) or centred on it.
TEST(ScreenWindow, PlacesTheScreenWholeOrAWindowOntoIt) {
    Focus focus; // the toolbar and a box below it, the current item at row 30
    focus.area_x = {1, 77};
    focus.area_y = {23, 40};
    focus.spot_x = {20, 50};
    focus.spot_y = {29, 31};
    const struct {
        int cols, rows, screen_rows;
        Viewport port;
    } cases[] = {
        {80, 50, 50, {0, 0, 80, 50, 0, 0}},  {100, 60, 25, {0, 0, 80, 25, 10, 17}},
        {81, 51, 50, {0, 0, 80, 50, 0, 0}},  {200, 50, 50, {0, 0, 80, 50, 60, 0}},
        {80, 24, 50, {0, 17, 80, 24, 0, 0}}, {100, 24, 50, {0, 17, 80, 24, 10, 0}},
        {60, 20, 50, {1, 21, 60, 20, 0, 0}}, {40, 12, 50, {11, 23, 40, 12, 0, 0}},
        {60, 60, 50, {1, 0, 60, 50, 0, 5}},  {80, 24, 25, {0, 1, 80, 24, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " for " +
                     std::to_string(c.screen_rows));
        EXPECT_TRUE(shows_screen(c.cols, c.rows, c.screen_rows));
        ScreenWindow window;
        EXPECT_EQ(window.place(c.cols, c.rows, c.screen_rows, focus, true), c.port);
    }
    EXPECT_FALSE(shows_screen(39, 50, 50));
    EXPECT_FALSE(shows_screen(80, 11, 25));
}

// Following a focus moves the window as little as keeps the area (or, where it does not
// fit, the spot) in view; a move by hand stays until the focus changes.
TEST(ScreenWindow, FollowsWithoutJumpingAndStaysWhereMovedByHand) {
    const struct {
        const char* what;
        int offset;
        bool fresh;
        Span area, spot;
        int expected;
    } cases[] = {
        {"area in view: no move", 10, false, {12, 20}, {15, 15}, 10},
        {"area below: its end at the end", 0, false, {23, 40}, {30, 30}, 17},
        {"area above: its start at the start", 30, false, {5, 20}, {8, 8}, 5},
        {"area too tall: the spot, no move", 23, false, {23, 49}, {45, 47}, 24},
        {"area too tall, fresh: from its start", 0, true, {23, 49}, {27, 29}, 23},
        {"fresh: as much above the area as fits", 0, true, {23, 36}, {27, 29}, 13},
        {"never past the screen's end", 40, false, {45, 49}, {45, 49}, 26},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(follow_axis(c.offset, c.fresh, true, 24, 50, c.area, c.spot), c.expected)
            << c.what;
    }

    Focus menu;
    menu.area_x = menu.spot_x = {0, 79};
    menu.area_y = {23, 36};
    menu.spot_y = {26, 28};
    ScreenWindow window;
    EXPECT_EQ(window.place(80, 24, 50, menu, true).top, 13);
    window.move(0, -5);
    EXPECT_EQ(window.place(80, 24, 50, menu, false).top, 8) << "moved by hand";
    window.move(0, -20);
    EXPECT_EQ(window.place(80, 24, 50, menu, false).top, 0) << "not above the screen";
    menu.spot_y = {28, 30};
    EXPECT_EQ(window.place(80, 24, 50, menu, false).top, 13) << "the focus takes over again";
}

TEST_F(SessionTest, PresentShowsTextPointerAndCursor) {
    MemoryLink link(80, 50);
    auto session = start(link);
    dos::textmode(64);
    dos::textcolor(14);
    dos::textbackground(1);
    dos::gotoxy(3, 2);
    dos::cprintf("Hi \xc9\xcd");
    show_pointer();
    session->present();

    TerminalModel model(80, 50);
    model.feed(link.take_written());
    EXPECT_EQ(row_text(model, 1).substr(0, 8), U"  Hi ╔═ ");
    EXPECT_EQ(model.at(2, 1).fg, 0xFFFF55u);
    EXPECT_EQ(model.at(2, 1).bg, 0x0000AAu);
    EXPECT_EQ(model.at(40, 25).bg, 0x000000u) << "no pointer before the terminal reports one";
    EXPECT_TRUE(model.cursor_visible());
    EXPECT_EQ(model.cursor_x(), 7);
    EXPECT_EQ(model.cursor_y(), 1);

    link.type("\x1b[<35;12;6M"); // the mouse moves to column 12, row 6
    session->sleep_ms(2);
    ASSERT_EQ(dos::machine().mouse.x, 88);
    session->present();
    model.feed(link.take_written());
    EXPECT_EQ(model.at(11, 5).bg, 0xAAAAAAu) << "the pointer's cell is shown inverted";
    EXPECT_EQ(dos::peek_cell(5 * 80 + 11), 0x0720) << "and not written into video memory";
}

// A program that polls the button state sees every click, even when its press and
// its release come in one read from the terminal.
TEST_F(SessionTest, ButtonChangesReachTheProgramOnePerPointerRead) {
    MemoryLink link(80, 50);
    auto session = start(link);
    dos::textmode(64);
    dos::Regs wheel;
    wheel.ax = 0x11; // the wheel's notches come in BH
    dos::int33(wheel);
    link.type("\x1b[<35;10;5M\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<35;11;5M\x1b[<65;11;5M");
    session->sleep_ms(20);
    EXPECT_EQ(dos::machine().mouse.buttons, 1) << "the press went in, the release waits";
    EXPECT_EQ(buttons_read(), 1);
    EXPECT_EQ(buttons_read(), 0x0100) << "the next read sees the release and the wheel";
    EXPECT_EQ(dos::machine().mouse.x, 80) << "and the motion behind it";

    // A program that waits without reading the pointer still gets each change, one
    // each time it waits, so that a loop which idles between reads sees them all.
    link.type("\x1b[<35;10;5M\x1b[<0;10;5M\x1b[<0;10;5m");
    session->idle();
    EXPECT_EQ(dos::machine().mouse.buttons, 1);
    EXPECT_EQ(dos::machine().mouse.press_count[0], 2);
    session->idle();
    EXPECT_EQ(dos::machine().mouse.buttons, 0);
    EXPECT_EQ(dos::machine().mouse.release_count[0], 2);
}

// A press with no motion report before it (a phone's SSH client taps; a terminal that
// reports only buttons) reaches the program as a move there first, then the press, so
// a program that follows the pointer only while no button is down (the menu's
// highlight) moves to the tapped cell before the click lands.
TEST_F(SessionTest, APressAwayFromThePointerArrivesAsAMoveFirst) {
    MemoryLink link(80, 50);
    auto session = start(link);
    dos::textmode(64);
    link.type("\x1b[<0;30;20M");
    session->sleep_ms(2);
    EXPECT_EQ(dos::machine().mouse.buttons, 0) << "the press waits for the move to be read";
    EXPECT_EQ(dos::machine().mouse.x, 29 * 8);
    EXPECT_EQ(dos::machine().mouse.y, 19 * 8);
    EXPECT_EQ(buttons_read(), 0);
    EXPECT_EQ(buttons_read(), 1) << "the next read sees the press where the pointer is";
}

// Keys do not wait for the pointer: a program that tests only for keys (the art viewer
// while a piece plays) gets a key typed after a click at once.
TEST_F(SessionTest, AKeyAfterAClickReachesAProgramThatOnlyTestsForKeys) {
    MemoryLink link(80, 50);
    auto session = start(link);
    dos::textmode(64);
    link.type("\x1b[<35;10;5M\x1b[<0;10;5M\x1b[<0;10;5mq");
    ASSERT_TRUE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 'q');
    EXPECT_EQ(dos::machine().mouse.buttons, 1) << "the release still waits for a read";
}

// However small the terminal, the notice is whole words within its lines, shortened
// where the sentence does not fit: a number is never cut; and it never scrolls.
TEST_F(SessionTest, SmallTerminalNoticeFitsAnySize) {
    const struct {
        int cols, rows;
        std::vector<std::u32string> shown;
    } cases[] = {
        {20, 5, {U"nocturnix needs", U"40x12, this terminal", U"is 20x5 — enlarge it"}},
        {20, 2, {U"needs 40x12, is 20x2"}},
        {11, 2, {U"needs 40x12"}},
        {5, 1, {U"40x12"}},
        {4, 4, {}},
        {80, 11, {U"nocturnix needs 40x12, this terminal is 80x11 — enlarge it"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        MemoryLink link(c.cols, c.rows);
        auto session = start(link);
        dos::textmode(64);
        dos::cprintf("picture");
        session->present();
        TerminalModel model(c.cols, c.rows);
        model.feed(link.take_written());
        EXPECT_EQ(shown_rows(model, c.cols, c.rows), c.shown);
        EXPECT_FALSE(model.scrolled());
        session->present();
        EXPECT_EQ(link.take_written(), "") << "the notice is drawn once";
        dos::attach_host(nullptr);
    }
}

// The reader's notice offers its plain text, which needs no large terminal, for as long
// as a form with the offer fits; below that, the notice without it.
TEST_F(SessionTest, SmallTerminalNoticeOffersThePlainReader) {
    const struct {
        int cols, rows;
        std::vector<std::u32string> shown;
    } cases[] = {
        {80,
         11,
         {U"nocturnix needs 40x12, this terminal is 80x11 — enlarge it, or run",
          U"nocturnix --plain"}},
        {30, 2, {U"needs 40x12, is 30x2; or run", U"nocturnix --plain"}},
        {20, 2, {U"needs 40x12, is 20x2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        MemoryLink link(c.cols, c.rows);
        Session session(link, full_capabilities(), "nocturnix", "nocturnix --plain");
        session.start();
        dos::attach_host(&session);
        dos::textmode(64);
        session.present();
        TerminalModel model(c.cols, c.rows);
        model.feed(link.take_written());
        EXPECT_EQ(shown_rows(model, c.cols, c.rows), c.shown);
        dos::attach_host(nullptr);
    }
}

// The notice goes when the terminal is large enough, and the screen comes back whole.
TEST_F(SessionTest, ANoticeGivesWayToTheScreenAfterAResize) {
    MemoryLink link(80, 11);
    auto session = start(link);
    dos::textmode(64);
    dos::cprintf("picture");
    session->present();
    TerminalModel small(80, 11);
    small.feed(link.take_written());
    EXPECT_EQ(row_text(small, 5).find(U'n'), 11u) << "centred: (80 - 58) / 2 cells before it";

    link.resize(80, 50);
    session->present();
    TerminalModel big(80, 50);
    big.feed(link.take_written());
    EXPECT_EQ(row_text(big, 0).substr(0, 8), U"picture ");
    EXPECT_EQ(row_text(big, 24).find(U"enlarge"), std::u32string::npos);
}

// Where the terminal cannot show Unicode, every character goes out as an ASCII
// stand-in, the notice's dash too.
TEST_F(SessionTest, AsciiTerminalGetsOnlyAscii) {
    Capabilities caps = full_capabilities();
    caps.charset = cp437::Charset::kAscii;
    MemoryLink link(80, 25);
    auto session = start(link, caps);
    for (int code = 0; code < 256; ++code) {
        const std::string& glyph = glyph_bytes(static_cast<uint8_t>(code));
        ASSERT_EQ(glyph.size(), 1u) << code;
        EXPECT_TRUE(glyph[0] >= 0x20 && glyph[0] <= 0x7E) << code;
    }
    dos::textmode(3);
    dos::cprintf("\xc9\xcd\xbb caf\x82 \xb0\xb1\xdb");
    session->present();
    TerminalModel model(80, 25);
    model.feed(link.take_written());
    EXPECT_EQ(row_text(model, 0).substr(0, 12), U"+-+ cafe .:#");
    link.resize(40, 10);
    session->present();
    const std::string notice = link.take_written();
    EXPECT_NE(notice.find("40x10 - enlarge it"), std::string::npos) << notice;
    for (char c : notice)
        ASSERT_EQ(static_cast<uint8_t>(c) & 0x80, 0) << "a byte that is no ASCII";
}

// A terminal that shows code page 437 itself gets the screen's own bytes, except the
// control range, which such a terminal would act on: those cells go as stand-ins, so
// no byte of the screen becomes a control character.
TEST_F(SessionTest, ACodePageTerminalGetsTheCodePagesBytes) {
    Capabilities caps = full_capabilities();
    caps.charset = cp437::Charset::kCp437;
    MemoryLink link(80, 25);
    auto session = start(link, caps);
    dos::textmode(3);
    dos::cprintf("\xc9\xcd\xbb caf\x82 \xb0\xb1\xdb");
    // Controls straight into video memory, as the pictures hold them: ESC, BEL, CR, LF.
    uint8_t* vram = dos::machine().vram;
    const uint8_t controls[] = {0x1B, 0x07, 0x0D, 0x0A, 0x08, 0x7F};
    for (size_t i = 0; i < sizeof controls; ++i)
        vram[(80 + i) * 2] = controls[i];
    session->present();
    const std::string frame = link.take_written();
    EXPECT_NE(frame.find("\xc9\xcd\xbb caf\x82 \xb0\xb1\xdb"), std::string::npos);
    std::string stand_ins;
    for (uint8_t code : controls)
        stand_ins += cp437::to_ascii(code);
    EXPECT_NE(frame.find(stand_ins), std::string::npos) << "the controls as " << stand_ins;
    // Every control byte written belongs to an escape sequence or moves to a new row.
    for (size_t i = 0; i < frame.size(); ++i) {
        const auto byte = static_cast<uint8_t>(frame[i]);
        if (byte == 0x1B) {
            ASSERT_LT(i + 1, frame.size());
            EXPECT_EQ(frame[i + 1], '[') << "at " << i;
        } else if (byte < 0x20 || byte == 0x7F) {
            EXPECT_TRUE(byte == '\r' || byte == '\n') << "control " << int{byte} << " at " << i;
        }
    }
}

// Where the terminal blinks cells itself, a blinking screen is written once, its
// blinking cells with SGR 5, and a session at rest writes nothing more: it waits without
// a time limit (the link in memory then ends its input).
TEST_F(SessionTest, BlinkingLeftToTheTerminalCostsNothingAtRest) {
    Capabilities caps = full_capabilities();
    caps.terminal_blinks = true;
    MemoryLink link(80, 25);
    auto session = start(link, caps);
    dos::textmode(3);
    dos::textcolor(12 + 128);
    dos::cprintf("PRESS A KEY");
    session->present();
    TerminalModel model(80, 25);
    model.feed(link.take_written());
    EXPECT_EQ(row_text(model, 0).substr(0, 11), U"PRESS A KEY");
    EXPECT_TRUE(model.at(0, 0).blink && model.at(10, 0).blink) << "SGR 5 on the blinking cells";
    EXPECT_FALSE(model.at(11, 0).blink);
    EXPECT_THROW(dos::getch(), LinkClosed) << "the wait had a time limit: a blink toggle";
    EXPECT_EQ(link.take_written(), "") << "bytes at rest";
}

TEST_F(SessionTest, ALargerTerminalCentresTheScreenAndItsMouse) {
    MemoryLink link(100, 60);
    auto session = start(link);
    dos::textmode(3);
    dos::cprintf("picture");
    session->present();
    TerminalModel model(100, 60);
    model.feed(link.take_written());
    // (100 - 80) / 2 columns and (60 - 25) / 2 rows before the screen's corner.
    EXPECT_EQ(row_text(model, 17, 100).substr(10, 8), U"picture ");
    EXPECT_EQ(row_text(model, 17, 100).substr(0, 10), std::u32string(10, U' '));
    // A report at terminal cell (21, 20), 1-based, is the screen's cell (11, 3).
    link.type("\x1b[<35;21;20M\x1b[<0;21;20M");
    session->sleep_ms(2);
    EXPECT_EQ(dos::machine().mouse.buttons, 1);
    EXPECT_EQ(dos::machine().mouse.x, 10 * 8);
    EXPECT_EQ(dos::machine().mouse.y, 2 * 8);
}

// 80x50 with a label at the start of every row ("r1" ... "r50") and a focus below the
// middle, as the main menu has: rows 24 to 40.
void label_rows() {
    dos::textmode(64);
    for (int row = 1; row <= 50; ++row) {
        dos::gotoxy(1, row);
        dos::cprintf("r%d", row);
    }
    dos::_setcursortype(0);
    dos::ViewFocus focus;
    focus.area = {1, 24, 80, 40};
    focus.spot = {1, 30, 80, 30};
    dos::set_view_focus(focus);
}

// The rows a model of a terminal shows, by their labels ("r17" ...), "" for a row
// without one.
std::vector<std::u32string> labels(const TerminalModel& model, int rows) {
    std::vector<std::u32string> shown;
    for (int y = 0; y < rows; ++y) {
        const std::u32string row = row_text(model, y);
        shown.push_back(row.substr(0, row.find(U' ')));
    }
    return shown;
}

// A terminal smaller than the screen shows a window onto it: the focus with as much above
// it as fits, marks where more lies, and clicks land on the cell they are over. The
// window follows the focus and the cursor, and moves by hand (a screen whose program
// reads the wheel keeps it); in a terminal the screen fits, Shift+Up is Up.
TEST_F(SessionTest, ASmallerTerminalShowsAWindowThatFollowsAndMovesByHand) {
    MemoryLink link(80, 24);
    auto session = start(link);
    label_rows();
    session->present();
    TerminalModel model(80, 24);
    model.feed(link.take_written());
    EXPECT_EQ(labels(model, 24).front(), U"r17") << "rows 17 to 40: the focus ends at the end";
    EXPECT_EQ(labels(model, 24).back(), U"r40");
    EXPECT_EQ(model.at(79, 0).cp, U'▲') << "more above";
    EXPECT_EQ(model.at(79, 23).cp, U'▼') << "more below";
    EXPECT_FALSE(model.scrolled());

    link.type("\x1b[<35;5;3M\x1b[<0;5;3M"); // terminal cell (5, 3), 1-based: screen row 19
    session->sleep_ms(2);
    EXPECT_EQ(dos::machine().mouse.x, 4 * 8);
    EXPECT_EQ(dos::machine().mouse.y, 18 * 8);

    // Shift+Up/Down/PgUp/PgDn and the wheel move the window by hand, and none of them
    // reaches the program.
    const struct {
        const char* what;
        std::string typed;
        std::u32string first_row;
    } steps[] = {
        {"Shift+Up", "\x1b[1;2A", U"r16"},
        {"Shift+PgUp", "\x1b[5;2~", U"r0"}, // 23 rows up, stopped at the top: row 1
        {"Shift+PgDn (rxvt)", "\x1b[6$", U"r24"},
        {"Shift+Down (old xterm)", "\x1bO2B", U"r25"},
        {"the wheel, down a notch", "\x1b[<65;10;10M", U"r27"},
    };
    for (const auto& step : steps) {
        link.type(step.typed);
        session->sleep_ms(5);
        model.feed(link.take_written());
        const std::u32string first = labels(model, 24).front();
        EXPECT_EQ(first, step.first_row == U"r0" ? U"r1" : step.first_row) << step.what;
    }
    EXPECT_TRUE(dos::machine().keys.empty()) << "a key to move the window reached the program";

    dos::ViewFocus reading = dos::view_focus();
    reading.spot = {1, 10, 80, 10};
    reading.area = {1, 10, 80, 10};
    reading.wheel_used = true;
    dos::set_view_focus(reading);
    dos::gotoxy(1, 10);
    dos::cprintf("x");
    session->sleep_ms(5);
    model.feed(link.take_written());
    EXPECT_EQ(labels(model, 24).front(), U"x10") << "moved as little as shows the new focus";
    link.type("\x1b[<65;10;10M");
    session->sleep_ms(5);
    EXPECT_EQ(dos::machine().mouse.wheel, 1) << "the program reads the wheel here";

    dos::gotoxy(1, 3);
    dos::_setcursortype(2);
    session->sleep_ms(5);
    model.feed(link.take_written());
    EXPECT_EQ(labels(model, 24).front(), U"r3") << "the cursor shows where it is";
    EXPECT_TRUE(model.cursor_visible());

    link.resize(80, 50);
    link.type("\x1b[1;2A");
    session->sleep_ms(5);
    ASSERT_EQ(dos::machine().keys.size(), 1u);
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 72) << "Shift+Up is Up where the screen fits";
}

// Below 40x12 the notice shows and nothing reaches the program: keys wait (as many as
// the BIOS buffer holds) until the terminal shows the screen again; clicks on the notice
// point at no cell and are dropped.
TEST_F(SessionTest, BehindTheNoticeKeysWaitUntilTheScreenShows) {
    MemoryLink link(30, 8);
    auto session = start(link);
    dos::textmode(3);
    session->present();
    EXPECT_NE(link.take_written().find("40x12"), std::string::npos);
    link.type("\r\x1b[<0;5;5M\x1b[<0;5;5m");
    for (int i = 0; i < 20; ++i)
        link.type("x");
    session->sleep_ms(50);
    EXPECT_TRUE(dos::machine().keys.empty()) << "a key acted behind the notice";
    EXPECT_EQ(dos::machine().mouse.press_count[0], 0) << "a click on the notice";

    link.resize(40, 12);
    session->sleep_ms(5);
    ASSERT_EQ(dos::machine().keys.size(), dos::kKeyBufferKeys);
    EXPECT_EQ(dos::getch(), 13) << "the first key typed comes first";
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_EQ(dos::machine().mouse.press_count[0], 0);
}

TEST_F(SessionTest, KeysAndMouseReachTheMachine) {
    MemoryLink link(80, 50);
    auto session = start(link);
    dos::textmode(64);
    link.type("\x1b[Ax\x1b[<35;10;5M\x1b[<2;10;5M");
    session->idle(); // returns once input has arrived
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 72);
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_EQ(dos::machine().mouse.buttons, 2);
    EXPECT_EQ(dos::machine().mouse.y, 32);

    // A lone Escape is settled after 25 ms of quiet, not held for a next byte.
    link.type("\x1b");
    const int64_t typed = link.now_ms();
    session->idle();
    EXPECT_EQ(link.now_ms() - typed, KeyDecoder::kEscapeTimeoutMs);
    EXPECT_EQ(dos::getch(), 27);
}

// The terminal going away ends the program's loops: the session throws, and from then
// on writes and waits nothing.
TEST_F(SessionTest, ATerminalThatWentAwayEndsTheProgramsLoops) {
    const struct {
        const char* how;
        void (*lose)(MemoryLink&);
    } cases[] = {
        {"input ended", [](MemoryLink& link) { link.end_input(); }},
        {"output failed",
         [](MemoryLink& link) {
             link.break_output();
             dos::cprintf("more"); // something to write
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        dos::reset_machine();
        MemoryLink link(80, 25);
        auto session = start(link);
        dos::textmode(3);
        session->present();
        c.lose(link);
        EXPECT_THROW(dos::getch(), LinkClosed);
        EXPECT_TRUE(session->closed());
        link.take_written();
        dos::cprintf("after");
        session->present();
        session->poll(false);
        EXPECT_EQ(link.take_written(), "");
        EXPECT_THROW(session->idle(), LinkClosed) << "a program must not wait for ever";
        dos::attach_host(nullptr);
    }
}

// Around a child program: the buttons count as up after it (the release may have gone
// to the child), and the screen from before it is not painted again: the one repaint
// waits for what the program draws next.
TEST_F(SessionTest, AfterAChildTheButtonsAreUpAndTheRepaintWaitsForTheNextScreen) {
    MemoryLink link(80, 50);
    auto session = start(link);
    dos::textmode(64);
    dos::cprintf("before");
    link.type("\x1b[<35;10;5M\x1b[<0;10;5M"); // pressed; the release will go to the child
    session->sleep_ms(2);
    ASSERT_EQ(dos::machine().mouse.buttons, 1);
    link.take_written();

    EXPECT_EQ(session->run_child("ZEB2.DAT", {"ZEB2.DAT", "x"}), 0);
    ASSERT_EQ(link.children().size(), 1u);
    EXPECT_EQ(link.children()[0].argv[1], "x");
    EXPECT_EQ(dos::machine().mouse.buttons, 0);
    EXPECT_EQ(dos::machine().mouse.x, 72) << "the pointer stays where it was";

    link.pass(50);
    session->poll(false);
    EXPECT_EQ(link.take_written(), "") << "the stale screen painted again";
    dos::cprintf(" after");
    session->poll(false);
    const std::string repaint = link.take_written();
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos) << "a full repaint";
    EXPECT_NE(repaint.find("before after"), std::string::npos);
}

// A terminal that answers mode 2026 gets its frames wrapped in synchronized output,
// and the link learns it, so that a frame cut short is ended on restore.
TEST_F(SessionTest, ARepliedModeWrapsFramesInSynchronizedOutput) {
    Capabilities caps = full_capabilities();
    caps.query = true;
    MemoryLink link(80, 25);
    link.type("\x1b[?2026;2$y\x1b[?62c");
    auto session = start(link, caps);
    EXPECT_EQ(link.take_written(), capability_query(caps));
    EXPECT_TRUE(session->capabilities().sync_output);
    EXPECT_TRUE(link.modes().sync_output);
    dos::textmode(3);
    dos::cprintf("x");
    session->present();
    const std::string frame = link.take_written();
    EXPECT_EQ(frame.rfind("\x1b[?2026h", 0), 0u) << frame;
    EXPECT_TRUE(frame.ends_with("\x1b[?2026l")) << frame;
}

} // namespace
} // namespace term

namespace term {
namespace {

// Unasked, pixels take the place of a screen the terminal's text grid cannot hold, where
// the terminal reports a picture protocol and its cell size; asked, wherever they fit.
TEST_F(SessionTest, PixelsWhereTheTextScreenDoesNotFitOrWhereAsked) {
    const std::string kitty_ok = "\x1b_Gi=31;OK\x1b\\", cell = "\x1b[6;20;10t";
    constexpr const char* kKitty = "\x1b_Ga=T";
    constexpr const char* kSixel = "\x1bP0;1;0q";
    struct Case {
        const char* what;
        GraphicsChoice graphics;
        bool tmux;
        std::string replies;
        int cols, rows;
        const char* shows; // the picture's opening, or nullptr for text
    };
    const Case cases[] = {
        {"kitty, 80x24", GraphicsChoice::kAuto, false, kitty_ok + cell + "\x1b[?62c", 80, 24,
         kKitty},
        {"sixel, 80x24", GraphicsChoice::kAuto, false, cell + "\x1b[?62;4c", 80, 24, kSixel},
        {"kitty, 80x50: text fits", GraphicsChoice::kAuto, false, kitty_ok + cell + "\x1b[?62c", 80,
         50, nullptr},
        {"asked, 80x50", GraphicsChoice::kPixels, false, kitty_ok + cell + "\x1b[?62c", 80, 50,
         kKitty},
        {"no protocol", GraphicsChoice::kAuto, false, cell + "\x1b[?62c", 80, 24, nullptr},
        {"no cell size", GraphicsChoice::kAuto, false, kitty_ok + "\x1b[?62c", 80, 24, nullptr},
        {"kitty inside tmux", GraphicsChoice::kAuto, true, kitty_ok + cell + "\x1b[?62c", 80, 24,
         nullptr},
        {"text asked", GraphicsChoice::kText, false, kitty_ok + cell + "\x1b[?62c", 80, 24,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dos::reset_machine();
        Capabilities caps = full_capabilities();
        caps.query = true;
        caps.graphics = c.graphics;
        caps.inside_tmux = c.tmux;
        MemoryLink link(c.cols, c.rows);
        link.type(c.replies);
        auto session = start(link, caps);
        link.take_written();
        dos::textmode(64); // 80x50
        dos::cprintf("x");
        session->present();
        const std::string frame = link.take_written();
        if (c.shows) {
            EXPECT_NE(frame.find(c.shows), std::string::npos);
        } else {
            EXPECT_EQ(frame.find(kKitty), std::string::npos);
            EXPECT_EQ(frame.find(kSixel), std::string::npos);
        }
        // Whatever ends the process, the tty link's restore deletes what was placed.
        EXPECT_TRUE(c.shows != kKitty || link.modes().kitty_images);
        dos::attach_host(nullptr);
    }
}

// A mode the text grid holds goes back to text, and the images placed go with it.
TEST_F(SessionTest, BackToTextTheImagesAreDeleted) {
    Capabilities caps = full_capabilities();
    caps.query = true;
    MemoryLink link(80, 30);
    link.type("\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62c");
    auto session = start(link, caps);
    link.take_written();
    dos::textmode(64);
    session->present();
    EXPECT_NE(link.take_written().find("\x1b_Ga=T"), std::string::npos) << "80x50 in pixels";
    dos::textmode(3);
    dos::cprintf("back");
    session->present();
    const std::string text = link.take_written();
    EXPECT_EQ(text.rfind("\x1b_Ga=d,d=A,q=2\x1b\\", 0), 0u) << "images deleted first";
    EXPECT_NE(text.find("back"), std::string::npos);
    EXPECT_EQ(text.find("\x1b_Ga=T"), std::string::npos);
}

} // namespace
} // namespace term
