// The text console: modes, window, colours, cursor, cprintf, keys, video memory.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "tests/platform/screen.h"

namespace {

using screen::attr_at;
using screen::cursor;
using screen::row;

// Each test starts with no host and a reset machine in mode 3 (80x25), so a window, colour or
// cursor left by one test cannot reach the next.
class ConsoleTest : public testing::Test {
  protected:
    void SetUp() override {
        dos::attach_host(nullptr);
        dos::reset_machine();
        dos::textmode(3);
    }
};

struct ModeCase {
    int mode;
    int expect_mode, expect_rows;
    bool clears; // a mode switch happened
};

TEST_F(ConsoleTest, TextmodeResetsWindowColoursScreenAndCursor) {
    // Before each switch the loop dirties the state. textcolor(142) and textbackground(1) give
    // attr 0x9E (blink 0x80, background 0x10, yellow 0x0E), and the window puts "hello" on row 5
    // from column 5. Modes 3 and 64 must reset all of it, while 1, 0 and -1 must leave it, 0x9E
    // included.
    const ModeCase cases[] = {
        {3, 3, 25, true},                      // the same mode again still resets
        {64, 64, 50, true}, {1, 3, 25, false}, // other mode numbers are ignored
        {0, 3, 25, false},  {-1, 3, 25, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        dos::textmode(3);
        dos::textcolor(14 + 128);
        dos::textbackground(1);
        dos::window(5, 5, 20, 10);
        dos::cprintf("hello");
        dos::textmode(c.mode);
        const dos::Machine& m = dos::machine();
        EXPECT_EQ(m.mode, c.expect_mode);
        EXPECT_EQ(m.rows, c.expect_rows);
        if (c.clears) {
            EXPECT_EQ(m.attr, 0x07);
            EXPECT_EQ(row(5), "");
            EXPECT_TRUE(screen::attrs_are(5, 1, 80, 0x07));
            EXPECT_EQ(cursor(), "1,1");
            EXPECT_EQ(m.win_left, 1);
            EXPECT_EQ(m.win_top, 1);
            EXPECT_EQ(m.win_right, 80);
            EXPECT_EQ(m.win_bottom, c.expect_rows);
        } else {
            EXPECT_EQ(m.attr, 0x9E);
            EXPECT_EQ(row(5), "    hello");
            EXPECT_EQ(m.win_left, 5);
        }
    }
}

// textmode restores the machine's normal_attr rather than a fixed 0x07, so the cell written after
// the switch carries 0x1E and the earlier textcolor(4) is gone.
TEST_F(ConsoleTest, TextmodeRestoresTheNormalAttributeFoundAtStart) {
    dos::machine().normal_attr = 0x1E;
    dos::textcolor(4);
    dos::textmode(64);
    dos::cprintf("x");
    EXPECT_EQ(attr_at(1, 1), 0x1E);
}

struct WindowCase {
    int mode, left, top, right, bottom;
    bool accepted;
};

TEST_F(ConsoleTest, WindowAcceptsOnlyNonEmptyRectanglesOnTheScreen) {
    // An accepted window satisfies 1 <= left <= right <= 80 and 1 <= top <= bottom <= the mode's
    // rows, and a single cell (7,7,7,7) qualifies. Acceptance homes the cursor to the window's
    // top-left corner. A rejected call keeps the full screen and the cursor at 3,3.
    const WindowCase cases[] = {
        {3, 1, 1, 80, 25, true},  {3, 10, 5, 20, 8, true},  {3, 7, 7, 7, 7, true},
        {3, 0, 1, 10, 10, false}, {3, 1, 0, 10, 10, false}, {3, 1, 1, 81, 25, false},
        {3, 1, 1, 80, 26, false}, {64, 1, 1, 80, 50, true}, {64, 1, 1, 80, 51, false},
        {3, 5, 5, 4, 10, false},  {3, 5, 5, 10, 4, false},  {3, -3, -3, 2, 2, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        dos::textmode(c.mode);
        dos::gotoxy(3, 3);
        dos::window(c.left, c.top, c.right, c.bottom);
        const dos::Machine& m = dos::machine();
        if (c.accepted) {
            EXPECT_EQ(m.win_left, c.left);
            EXPECT_EQ(m.win_top, c.top);
            EXPECT_EQ(m.win_right, c.right);
            EXPECT_EQ(m.win_bottom, c.bottom);
            EXPECT_EQ(cursor(), std::to_string(c.left) + "," + std::to_string(c.top));
        } else {
            EXPECT_EQ(m.win_left, 1);
            EXPECT_EQ(m.win_right, 80);
            EXPECT_EQ(m.win_bottom, m.rows);
            EXPECT_EQ(cursor(), "3,3");
        }
    }
}

// The window is columns 10 to 20, 11 wide, so row 5 is 9 '#', 11 spaces, then 60 '#'. The cleared
// cells take 0x1E (background 1, yellow), while columns 9 and 21 keep 0x07. clrscr homes the
// cursor to the window corner, 10,5, whatever gotoxy set before.
TEST_F(ConsoleTest, ClrscrFillsOnlyTheWindowInTheCurrentAttribute) {
    screen::fill('#', 0x07);
    dos::window(10, 5, 20, 8);
    dos::textbackground(1);
    dos::textcolor(14);
    dos::gotoxy(3, 3);
    dos::clrscr();
    EXPECT_EQ(row(4), std::string(80, '#'));
    EXPECT_EQ(row(5), std::string(9, '#') + std::string(11, ' ') + std::string(60, '#'));
    EXPECT_EQ(row(8), row(5));
    EXPECT_EQ(row(9), std::string(80, '#'));
    EXPECT_TRUE(screen::attrs_are(5, 10, 20, 0x1E));
    EXPECT_EQ(attr_at(9, 5), 0x07);
    EXPECT_EQ(attr_at(21, 5), 0x07);
    EXPECT_EQ(cursor(), "10,5");
}

struct ColourCase {
    int fg, bg;
    uint8_t attr;
};

TEST_F(ConsoleTest, TextcolorAndTextbackgroundBuildTheAttribute) {
    // The attribute is built from background bits 4-6, plus foreground bits 0-3 and blink bit 7.
    // For example, 140 = 128 + 12 gives 0x8C. Background 9 keeps 9 & 7 = 1, giving 0x10.
    // Foreground 28 = 16 + 12 loses bit 4, giving 0x0C.
    const ColourCase cases[] = {
        {7, 0, 0x07},       {14, 1, 0x1E},  {140, 0, 0x8C}, // light red, blinking
        {15, 7, 0x7F},      {143, 7, 0xFF}, {0, 9, 0x10},   // background keeps three bits
        {12 + 16, 0, 0x0C},                                 // foreground keeps four bits and blink
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fg << "/" << c.bg);
        dos::textmode(3);
        dos::textcolor(c.fg);
        dos::textbackground(c.bg);
        EXPECT_EQ(dos::machine().attr, c.attr);
        dos::cprintf("A");
        EXPECT_EQ(attr_at(1, 1), c.attr);
    }
}

struct GotoCase {
    int x, y;
    const char* cursor; // screen position afterwards
};

// gotoxy counts from the window's corner, so 1,1 is screen 10,5 and 11,4 is the far corner 20,8.
// Any coordinate outside the 11x4 window (12 columns, row 5, zero or negative) is ignored and
// leaves the cursor at screen 12,6 from the preceding gotoxy(3,2).
TEST_F(ConsoleTest, GotoxyIsWindowRelativeAndIgnoresCellsOutsideIt) {
    const GotoCase cases[] = {
        {1, 1, "10,5"}, {11, 4, "20,8"}, {5, 2, "14,6"}, {12, 1, "12,6"},
        {0, 1, "12,6"}, {1, 5, "12,6"},  {1, 0, "12,6"}, {-1, -1, "12,6"},
    };
    dos::window(10, 5, 20, 8);
    for (const GotoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        dos::gotoxy(3, 2); // screen 12,6: where the ignored cases leave the cursor
        dos::gotoxy(c.x, c.y);
        EXPECT_EQ(cursor(), c.cursor);
    }
    dos::gotoxy(4, 3);
    EXPECT_EQ(dos::wherex(), 4);
    EXPECT_EQ(dos::wherey(), 3);
}

struct PrintCase {
    const char* name;
    std::string text;
    std::vector<std::string> rows; // rows 1.. of the screen afterwards
    const char* cursor;
};

TEST_F(ConsoleTest, CprintfControlBytesAndWrapping) {
    // Unlike standard output, cprintf does not turn LF into CR LF, so "A\nB" puts B on row 2 at
    // column 2. TAB and ESC are stored as plain glyph cells. The return value is the byte count,
    // checked for every case.
    const PrintCase cases[] = {
        {"line feed keeps the column", "A\nB", {"A", " B"}, "3,2"},
        {"carriage return", "AB\rC", {"CB"}, "2,1"},
        {"backspace moves without erasing", "AB\bC", {"AC"}, "3,1"},
        {"backspace stops at the left edge", "\b\bX", {"X"}, "2,1"},
        {"bell writes nothing", "A\aB", {"AB"}, "3,1"},
        {"other control bytes are cells", std::string("\x01\t\x1b", 3), {"\x01\t\x1b"}, "4,1"},
        {"past the right edge to the next row",
         std::string(80, 'a') + "b",
         {std::string(80, 'a'), "b"},
         "2,2"},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        dos::textmode(3);
        EXPECT_EQ(dos::cprintf("%s", c.text.c_str()), static_cast<int>(c.text.size()));
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(row(static_cast<int>(r) + 1), c.rows[r]);
        EXPECT_EQ(cursor(), c.cursor);
    }
}

// The NUL from %c becomes glyph 0 in attribute 0x07, word 0x0700 at offset 1. For the 5001-byte
// string, 5001 % 80 = 41, so row 25 expects 40 'q' followed by '!'.
TEST_F(ConsoleTest, CprintfWritesNulBytesAndTextOfAnyLength) {
    dos::cprintf("%c%c", 'x', 0);
    EXPECT_EQ(dos::peek_cell(1), 0x0700);
    dos::textmode(3);
    std::string big(5000, 'q');
    EXPECT_EQ(dos::cprintf("%s!", big.c_str()), 5001);
    // 5001 cells on a 2000-cell screen: the last row holds the tail.
    EXPECT_EQ(row(25), std::string(5001 % 80 == 0 ? 80 : 5001 % 80 - 1, 'q') + "!");
}

// After "X" on row 25, the LF scrolls the screen up one row: "top" moves to row 23, "X" to row 24,
// and Y lands in column 2 because LF keeps the column. The scrolled-in row takes the current
// attribute, 0x17.
TEST_F(ConsoleTest, ScrollingAtTheBottomOfTheScreen) {
    dos::textbackground(1);
    dos::gotoxy(1, 24);
    dos::cprintf("top");
    dos::gotoxy(1, 25);
    dos::cprintf("X\nY");
    EXPECT_EQ(row(23), "top");
    EXPECT_EQ(row(24), "X");
    EXPECT_EQ(row(25), " Y");
    EXPECT_TRUE(screen::attrs_are(25, 3, 80, 0x17)); // the new row in the current attribute
    EXPECT_EQ(cursor(), "3,25");
    // The 80th cell of the last row scrolls at once.
    dos::gotoxy(1, 25);
    dos::cprintf("%s", std::string(80, 'z').c_str());
    EXPECT_EQ(row(24), std::string(80, 'z'));
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(cursor(), "1,25");
}

// The window is 5 columns by 3 rows. Four lines scroll only inside it, so "one" is lost, and
// everything outside columns 10-14 and rows 5-7 keeps its '#'. After "four" the cursor stands at
// 14,7, one past the text.
TEST_F(ConsoleTest, ScrollingInsideAWindowLeavesTheRestOfTheScreen) {
    screen::fill('#', 0x07);
    dos::window(10, 5, 14, 7);
    dos::clrscr();
    dos::cprintf("one\r\ntwo\r\nsix\r\nfour");
    EXPECT_EQ(row(4), std::string(80, '#'));
    EXPECT_EQ(row(5), std::string(9, '#') + "two  " + std::string(66, '#'));
    EXPECT_EQ(row(6), std::string(9, '#') + "six  " + std::string(66, '#'));
    EXPECT_EQ(row(7), std::string(9, '#') + "four " + std::string(66, '#'));
    EXPECT_EQ(row(8), std::string(80, '#'));
    EXPECT_EQ(cursor(), "14,7");
    // A row filled to the window's right edge puts the cursor on the next row at once.
    dos::clrscr();
    // Trace: "three" fills the row, so the cursor is already on row 6, column 10. CR keeps it
    // there and LF takes it to row 7. X therefore lands on the last window row.
    dos::cprintf("three\r\nX");
    EXPECT_EQ(row(7).substr(9, 5), "X    ");
    // Wrapping inside the window: the sixth cell of a row goes to the next row.
    dos::clrscr();
    dos::cprintf("abcdefg");
    EXPECT_EQ(row(5).substr(9, 5), "abcde");
    EXPECT_EQ(row(6).substr(9, 5), "fg   ");
}

// push_key takes whole BIOS words. getch returns the low byte when it is non-zero. For a zero low
// byte it returns 0 first and then the scan code on the next call, so up arrow 0x4800 reads as 0
// and then 0x48.
TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenScanCode) {
    dos::push_key(0x011B); // Escape
    dos::push_key(0x4800); // up arrow
    dos::push_key(0x1C0D); // Enter
    const int expected[] = {27, 0, 0x48, 13};
    for (int e : expected) {
        EXPECT_EQ(dos::kbhit(), 1);
        EXPECT_EQ(dos::getch(), e);
    }
    EXPECT_EQ(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), 0); // no host and no key: returns rather than hang
}

// A push to a full buffer returns false, adds one bell and drops the key. getch then yields the 15
// kept keys in the order they were pushed.
TEST_F(ConsoleTest, TheKeyBufferHoldsFifteenKeysAndBeepsAtTheSixteenth) {
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(dos::push_key(static_cast<uint16_t>('a' + i))) << i;
    EXPECT_EQ(dos::machine().bells, 0);
    EXPECT_FALSE(dos::push_key('z'));
    EXPECT_EQ(dos::machine().bells, 1);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(dos::getch(), 'a' + i);
    EXPECT_EQ(dos::kbhit(), 0) << "the sixteenth never arrived";
    EXPECT_TRUE(dos::push_key('z')) << "room again once keys are taken";
}

struct PokeCase {
    int offset;
    bool inside;
};

// Offsets count cells, not bytes: 81 is row 2, column 2. Each word has the attribute in the high
// byte and the glyph in the low byte. Outside 0..3999, poke_cell changes nothing and peek_cell
// returns 0. Neither call moves the cursor or alters the attribute.
TEST_F(ConsoleTest, PokeAndPeekStayInsideVideoMemory) {
    const PokeCase cases[] = {{0, true},   {79, true},    {3999, true},
                              {-1, false}, {4000, false}, {1 << 20, false}};
    for (const PokeCase& c : cases) {
        SCOPED_TRACE(c.offset);
        dos::reset_machine();
        dos::gotoxy(5, 5);
        dos::poke_cell(c.offset, 0x1F41);
        EXPECT_EQ(dos::peek_cell(c.offset), c.inside ? 0x1F41 : 0);
        EXPECT_EQ(cursor(), "5,5");
        EXPECT_EQ(dos::machine().attr, 0x07);
    }
    dos::reset_machine();
    dos::poke_cell(81, 0x4E42);
    EXPECT_EQ(row(2), " B");
    EXPECT_EQ(attr_at(2, 2), 0x4E);
}

TEST_F(ConsoleTest, EveryWayOfWritingVideoMemoryCountsAsAChange) {
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"cprintf", [] { dos::cprintf("a"); }},
        {"clrscr", [] { dos::clrscr(); }},
        {"poke_cell", [] { dos::poke_cell(10, 0x0741); }},
        {"printf", [] { dos::printf("a"); }},
        {"write_stdout", [] { dos::write_stdout('a'); }},
        {"textmode", [] { dos::textmode(64); }},
    };
    // The writers run one after another on the same machine. Each one, textmode included, must
    // raise both video_changes and activity.
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        uint64_t changes = dos::machine().video_changes, activity = dos::machine().activity;
        write();
        EXPECT_GT(dos::machine().video_changes, changes);
        EXPECT_GT(dos::machine().activity, activity);
    }
}

// printf goes through standard output, which sends LF as CR LF and expands TAB to the next
// multiple of 8. "B" plus TAB reaches column 9, so C stands ninth, and "\tD" leaves the cursor at
// 10,3.
TEST_F(ConsoleTest, StandardOutputIsATextStream) {
    dos::printf("A\nB\tC\n\tD");
    EXPECT_EQ(row(1), "A");
    EXPECT_EQ(row(2), "B       C");
    EXPECT_EQ(row(3), "        D");
    EXPECT_EQ(cursor(), "10,3");
    // A TAB's spaces take the interpreter's attribute, not the console's.
    dos::textmode(3);
    dos::textcolor(14);
    dos::printf("\x1b[44m\t");
    // Here 0x17 comes from the interpreter's blue background over its default foreground 7; the
    // console's textcolor(14) plays no part.
    EXPECT_TRUE(screen::attrs_are(1, 1, 8, 0x17));
}

TEST_F(ConsoleTest, StandardOutputUsesTheWholeScreenAndTheConsoleCursor) {
    // printf ignores the window's bounds: 15 'w' starting at screen 10,5 end at 25,5. gotoxy stays
    // window-relative, though, and printf writes at that cursor, so gotoxy(1,2) sends 's' to
    // screen 10,6.
    dos::window(10, 5, 20, 8);
    dos::printf("%s", std::string(15, 'w').c_str());
    EXPECT_EQ(row(5), std::string(9, ' ') + std::string(15, 'w'));
    EXPECT_EQ(cursor(), "25,5");
    dos::gotoxy(1, 2);
    dos::printf("s");
    EXPECT_EQ(row(6), std::string(9, ' ') + "s");
}

TEST_F(ConsoleTest, NormalTextResetAfterAModeSwitch) {
    // SGR 0 resets the interpreter to 0x07, and textcolor(7) with textbackground(0) resets the
    // console. Both writers therefore produce 0x07. Because printf and cprintf share the cursor,
    // 'b' follows 'a' on row 1.
    dos::printf("\x1b[1;31;44m");
    dos::textcolor(12);
    dos::textmode(64);
    dos::printf("\x1b[0;m");
    dos::textcolor(7);
    dos::textbackground(0);
    dos::printf("a");
    dos::cprintf("b");
    EXPECT_EQ(row(1), "ab");
    EXPECT_EQ(attr_at(1, 1), 0x07);
    EXPECT_EQ(attr_at(2, 1), 0x07);
}

} // namespace

namespace {

TEST(CursorShapeTest, OnlyKnownShapesAreTaken) {
    dos::attach_host(nullptr);
    dos::reset_machine();
    // Each pair is a type passed to _setcursortype and the shape stored afterwards. 0, 1 and 2 are
    // stored as given. 3 and -1 leave the previous shape, here 1.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {1, 1}, {3, 1}, {-1, 1}, {2, 2}};
    for (const auto& [type, shape] : cases) {
        dos::_setcursortype(type);
        EXPECT_EQ(dos::machine().cursor_shape, shape) << type;
    }
}

} // namespace
