// The ANSI interpreter, on its own canvas and on the machine's standard output.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/output_speed.h"

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

// A canvas of 80 x rows with guard bytes on both sides, to catch writes outside it.
struct TestCanvas {
    std::vector<uint8_t> memory;
    int x = 0, y = 0;
    dos::AnsiState st;
    dos::AnsiCanvas canvas;

    explicit TestCanvas(int rows)
        : memory(kGuardBytes * 2 + static_cast<size_t>(rows) * 160, kGuard), canvas{memory.data() +
                                                                                        kGuardBytes,
                                                                                    rows, &x, &y,
                                                                                    &st} {
        for (int i = 0; i < rows * 80; ++i) {
            canvas.cells[2 * i] = ' ';
            canvas.cells[2 * i + 1] = 0x07;
        }
    }
    void write(const std::string& s) {
        dos::ansi_write(canvas, reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    // As standard output passes it on: LF as CR LF, TAB as spaces.
    void write_text(const std::string& s) {
        dos::ansi_write_text(canvas, reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    // Row r (1-based) as text, trailing spaces removed.
    std::string row(int r) const {
        std::string s;
        for (int c = 0; c < 80; ++c)
            s += static_cast<char>(canvas.cells[((r - 1) * 80 + c) * 2]);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    uint8_t attr_at(int col, int row) const {
        return canvas.cells[((row - 1) * 80 + col - 1) * 2 + 1];
    }
    std::string cursor() const { return std::to_string(x + 1) + "," + std::to_string(y + 1); }
    bool guards_intact() const {
        size_t end = memory.size();
        for (size_t i = 0; i < kGuardBytes; ++i)
            if (memory[i] != kGuard || memory[end - 1 - i] != kGuard) return false;
        return true;
    }
};

const std::string kE = "\x1b";

struct MoveCase {
    const char* input;
    const char* cursor; // 1-based col,row afterwards, on an 80x25 canvas
};

TEST(AnsiTest, CursorMovesStopAtTheEdges) {
    const MoveCase cases[] = {
        {"\x1b[A", "1,1"},
        {"\x1b[D", "1,1"},
        {"\x1b[5B", "1,6"},
        {"\x1b[B", "1,2"},
        {"\x1b[0B", "1,2"}, // 0 counts as 1
        {"\x1b[99B", "1,25"},
        {"\x1b[99C", "80,1"},
        {"\x1b[10C\x1b[3D", "8,1"},
        {"\x1b[25;80H\x1b[B\x1b[C", "80,25"},
        {"\x1b[10;10H\x1b[99A\x1b[99D", "1,1"},
        {"\x1b[257C", "2,1"}, // a value is kept in one byte: 257 is 1
        {"\x1b[256C", "2,1"}, // ...and 256 is 0, which moves by 1
        {"\x1b[5;10H", "10,5"},
        {"\x1b[3;4f", "4,3"},
        {"\x1b[5;10H\x1b[H", "1,1"},
        {"\x1b[;5H", "5,1"},
        {"\x1b[7H", "1,7"},
        {"\x1b[5;10H\x1b[26;1H", "10,5"},    // a row beyond the screen: cursor unchanged
        {"\x1b[5;10H\x1b[999;999H", "10,5"}, // 999 is 231 in one byte: beyond the screen
        {"\x1b[25;200H", "80,25"},           // a column beyond 80 becomes 80
        {"\x1b[2;81H", "80,2"},
        {"\x1b[=5;?6H", "6,5"}, // '=' and '?' are ignored anywhere
        {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20H", "2,1"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.input + 1);
        TestCanvas t(25);
        t.write(c.input);
        EXPECT_EQ(t.cursor(), c.cursor);
        EXPECT_EQ(t.row(1), ""); // moves write nothing
    }
}

struct SgrCase {
    const char* input;
    uint8_t attr;
};

TEST(AnsiTest, SelectGraphicRendition) {
    const SgrCase cases[] = {
        {"", 0x07},
        {"\x1b[1m", 0x0F},
        {"\x1b[5m", 0x87},
        {"\x1b[31m", 0x04}, // ANSI red is VGA 4
        {"\x1b[32m", 0x02},
        {"\x1b[33m", 0x06}, // brown
        {"\x1b[34m", 0x01}, // blue
        {"\x1b[35m", 0x05},
        {"\x1b[36m", 0x03}, // cyan
        {"\x1b[30;47m", 0x70},
        {"\x1b[1;33m", 0x0E},
        {"\x1b[34;42m", 0x21},
        {"\x1b[1;5;36;41m", 0xCB},
        {"\x1b[35m\x1b[32m", 0x02},     // a colour replaces the earlier one
        {"\x1b[1;31m\x1b[34m", 0x09},   // and keeps bright
        {"\x1b[5;41m\x1b[44m", 0x97},   // a background keeps blink
        {"\x1b[1;31;7m", 0x78},         // reverse keeps bright
        {"\x1b[5;7m", 0xF0},            // and blink
        {"\x1b[1;34;43m\x1b[8m", 0x00}, // black on black
        {"\x1b[1;44m\x1b[0m", 0x07},
        {"\x1b[1;44m\x1b[0;m", 0x07},
        {"\x1b[1;44m\x1b[m", 0x07},
        {"\x1b[1;44m\x1b[;m", 0x07},
        {"\x1b[2;3;4;22;39;49;99m", 0x07},                  // unknown numbers are ignored
        {"\x1b[287m", 0x04},                                // 287 kept in one byte is 31
        {"\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31m", 0x0C},   // the 16th counts
        {"\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31m", 0x0F}, // the 17th is dropped
    };
    for (const SgrCase& c : cases) {
        SCOPED_TRACE(c.input[0] ? c.input + 1 : "(none)");
        TestCanvas t(25);
        t.write(std::string(c.input) + "X");
        EXPECT_EQ(t.row(1), "X");
        EXPECT_EQ(t.attr_at(1, 1), c.attr);
        EXPECT_EQ(t.st.attr, c.attr);
    }
}

struct ScreenCase {
    const char* name;
    std::string input;
    std::vector<std::string> rows; // rows 1.. afterwards
    const char* cursor;
};

TEST(AnsiTest, GlyphsControlsAndErasing) {
    const ScreenCase cases[] = {
        {"controls that are glyphs",
         std::string("\x00\x01\x09\x0c\x1a\x1f\x7f", 7),
         {std::string("\x00\x01\x09\x0c\x1a\x1f\x7f", 7)},
         "8,1"},
        {"carriage return", "abc\rX", {"Xbc"}, "2,1"},
        {"line feed keeps the column", "ab\ncd", {"ab", "  cd"}, "5,2"},
        {"backspace moves without erasing", "ab\b\bX", {"Xb"}, "2,1"},
        {"backspace stops at column 1", "\b\bX", {"X"}, "2,1"},
        {"bell writes nothing", "a\ab", {"ab"}, "3,1"},
        {"ESC not followed by [ is dropped", "\x1bXA", {"XA"}, "3,1"},
        {"a second ESC starts the sequence", "\x1b\x1b[2CA", {"  A"}, "4,1"},
        {"ESC inside a sequence starts a new one", "\x1b[31\x1b[2CA", {"  A"}, "4,1"},
        {"erase display with any parameter", "abc\ndef\x1b[2J", {"", ""}, "1,1"},
        {"erase display without parameter", "abc\x1b[J", {""}, "1,1"},
        {"erase display with parameter 1", "abc\x1b[1J", {""}, "1,1"},
        {"erase to end of line", "abcdef\x1b[3D\x1b[K", {"abc"}, "4,1"},
        {"erase to end of line in column 80",
         std::string(79, 'a') + "b\x1b[A\x1b[80C\x1b[K",
         {std::string(79, 'a')},
         "80,1"},
        {"save and restore", "\x1b[5;5H\x1b[s\x1b[H\x1b[u*", {"", "", "", "", "    *"}, "6,5"},
        {"restore without save goes home", "\x1b[3;3H\x1b[u*", {"*"}, "2,1"},
        {"unknown final byte is printed", "\x1b[5X", {"X"}, "2,1"},
        {"unknown final byte after parameters", "\x1b[1;2Qrest", {"Qrest"}, "6,1"},
        {"a control byte ends a sequence and acts", "ab\x1b[3\rX", {"Xb"}, "2,1"},
        {"status request types nothing", "\x1b[6nA", {"A"}, "2,1"},
        {"key reassignment is ignored", "\x1b[0;68;\"dir\";13pZ", {"Z"}, "2,1"},
        {"quoted strings hide their bytes", "\x1b[65;\"x;31m\x1b[H\"pZ", {"Z"}, "2,1"},
        {"single quotes too", "\x1b['A';'B'pZ", {"Z"}, "2,1"},
        {"other modes are ignored", "\x1b[=1h\x1b[?25lab", {"ab"}, "3,1"},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestCanvas t(25);
        t.write(c.input);
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(t.row(static_cast<int>(r) + 1), c.rows[r]);
        EXPECT_EQ(t.cursor(), c.cursor);
        EXPECT_EQ(t.st.phase, dos::AnsiState::Phase::kNormal);
    }
}

TEST(AnsiTest, EraseUsesTheCurrentAttribute) {
    TestCanvas t(25);
    t.write("abc\x1b[44m\x1b[2J");
    for (int r = 1; r <= 25; ++r)
        EXPECT_EQ(t.attr_at(80, r), 0x17) << r;
    t.write("\x1b[0mxyz\x1b[D\x1b[1;46m\x1b[K");
    EXPECT_EQ(t.row(1), "xy");
    EXPECT_EQ(t.attr_at(2, 1), 0x07);
    EXPECT_EQ(t.attr_at(3, 1), 0x3F);
    EXPECT_EQ(t.attr_at(80, 1), 0x3F);
}

TEST(AnsiTest, WrapAtColumn80AndScrollAtTheLastRow) {
    TestCanvas t(25);
    t.write(std::string(80, 'a'));
    EXPECT_EQ(t.cursor(), "1,2"); // wraps as soon as column 80 is written
    t.write("b");
    EXPECT_EQ(t.row(2), "b");

    TestCanvas s(25);
    s.write("top\x1b[25;1H\x1b[44m" + std::string(79, 'z'));
    EXPECT_EQ(s.canvas.scrolls, 0u);
    s.write("Z");
    EXPECT_EQ(s.canvas.scrolls, 1u); // the 80th cell of the last row scrolls at once
    EXPECT_EQ(s.row(1), "");         // "top" scrolled off
    EXPECT_EQ(s.row(24), std::string(79, 'z') + "Z");
    EXPECT_EQ(s.row(25), "");
    EXPECT_EQ(s.attr_at(1, 25), 0x17); // the new row in the current attribute
    EXPECT_EQ(s.cursor(), "1,25");
    s.write("\n\n");
    EXPECT_EQ(s.canvas.scrolls, 3u);
    EXPECT_EQ(s.row(22), std::string(79, 'z') + "Z");
}

struct WrapCase {
    const char* mode;
    bool wraps;
};

TEST(AnsiTest, WrapCanBeTurnedOffAndOn) {
    const WrapCase cases[] = {
        {"\x1b[=7l", false},        {"\x1b[?7l", false},        {"\x1b[7l", false},
        {"\x1b[=7l\x1b[=7h", true}, {"\x1b[?7l\x1b[?7h", true}, {"\x1b[=3l", true},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.mode + 1);
        TestCanvas t(25);
        t.write(std::string(c.mode) + std::string(79, 'a') + "bcd");
        if (c.wraps) {
            EXPECT_EQ(t.row(1), std::string(79, 'a') + "b");
            EXPECT_EQ(t.row(2), "cd");
            EXPECT_EQ(t.cursor(), "3,2");
        } else {
            EXPECT_EQ(t.row(1), std::string(79, 'a') + "d"); // column 80 is overwritten
            EXPECT_EQ(t.row(2), "");
            EXPECT_EQ(t.cursor(), "80,1");
        }
    }
}

TEST(AnsiTest, RestoredPositionIsKeptOnASmallerCanvas) {
    TestCanvas t(50);
    t.write("\x1b[45;70H\x1b[s");
    dos::AnsiCanvas small{t.canvas.cells, 25, &t.x, &t.y, &t.st};
    t.x = t.y = 0;
    dos::ansi_write(small, reinterpret_cast<const uint8_t*>("\x1b[u"), 3);
    EXPECT_EQ(t.cursor(), "70,25");
}

// The same bytes cut anywhere, or fed one at a time, give the same screen.
TEST(AnsiTest, SequencesSplitAcrossWritesWork) {
    const std::string stream =
        "\x1b[1;33;44mAB\x1b[2;5Hx\x1b[0;m\x1b[65;\"q;m\"p\x1b[s\x1b[K\x1b[3D"
        "\x1bZ\x1b[=7l\x1b[?7h\x1b[3A\x1b[u\x1b[38m\x1b[5mQ";
    TestCanvas whole(25);
    whole.write(stream);
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        TestCanvas t(25);
        t.write(stream.substr(0, cut));
        t.write(stream.substr(cut));
        EXPECT_EQ(t.memory, whole.memory);
        EXPECT_EQ(t.cursor(), whole.cursor());
        EXPECT_EQ(t.st.attr, whole.st.attr);
    }
    TestCanvas bytewise(25);
    for (char ch : stream)
        bytewise.write(std::string(1, ch));
    EXPECT_EQ(bytewise.memory, whole.memory);
    EXPECT_EQ(bytewise.cursor(), whole.cursor());
}

TEST(AnsiTest, TallCanvas) {
    // Scrolled a row a write, and 55 rows in one write (more than a screen's worth of
    // rows turned, put back in order in place).
    for (bool one_write : {false, true}) {
        SCOPED_TRACE(one_write ? "in one write" : "a row a write");
        TestCanvas t(1000);
        t.write("\x1b[200Bdeep\x1b[255;1Hlow");
        EXPECT_EQ(t.row(201), "deep");
        EXPECT_EQ(t.row(255), "low");
        EXPECT_EQ(t.canvas.lowest_row, 254);
        for (int i = 0; i < (one_write ? 1 : 800); ++i)
            t.write(std::string(one_write ? 800 : 1, '\n'));
        t.write("\rbottom");
        EXPECT_EQ(t.canvas.scrolls, 55u);
        EXPECT_EQ(t.row(146), "deep");
        EXPECT_EQ(t.row(200), "low");
        EXPECT_EQ(t.row(1000), "bottom");
        EXPECT_EQ(t.canvas.lowest_row, 999);
        EXPECT_TRUE(t.guards_intact());
    }

    TestCanvas one(1);
    one.write("ab\ncd" + std::string(80, 'e') + "\x1b[5B\x1b[2;1H\x1b[u");
    EXPECT_EQ(one.cursor(), "1,1");
    EXPECT_TRUE(one.guards_intact());
}

// Prefixes that put the parser in each of its states before the byte under test.
const char* const kPrefixes[] = {"", "\x1b", "\x1b[", "\x1b[99;99", "\x1b[\"", "\x1b[=7l"};

TEST(AnsiTest, NoByteInAnyStateWritesOutsideTheCanvas) {
    for (int rows : {1, 25, 50}) {
        for (const char* prefix : kPrefixes) {
            for (int b = 0; b < 256; ++b) {
                TestCanvas t(rows);
                // From every corner of the canvas.
                for (const char* at : {"\x1b[1;1H", "\x1b[1;80H", "\x1b[255;1H", "\x1b[255;80H"}) {
                    t.st = dos::AnsiState{};
                    t.write(std::string(at) + "\x1b[99B\x1b[99C");
                    t.write(std::string(prefix) + std::string(3, static_cast<char>(b)));
                    ASSERT_TRUE(t.guards_intact()) << rows << " rows, byte " << b;
                    ASSERT_TRUE(t.x >= 0 && t.x < 80 && t.y >= 0 && t.y < rows)
                        << rows << " rows, byte " << b;
                }
            }
        }
    }
}

// Random streams stay inside the canvas, and give the same cells, cursor, state and
// counters whole as fed one byte at a time (whole buffers take the fast paths for glyph
// runs and complete sequences, single bytes the state machine alone); the same as
// standard output's text, where LF and TAB are translated inside a run.
TEST(AnsiTest, RandomStreamsStayInsideTheCanvasWholeOrBytewise) {
    std::mt19937 rng(20261212);
    // Glyph runs of 16 and more go through the interpreter's 16-byte blocks.
    const std::string run(17, '\xdb');
    const std::string pieces[] = {"\x1b[", ";",   "9",   "99",   "255", "H",    "A",    "B",  "C",
                                  "D",     "J",   "K",   "m",    "s",   "u",    "\n",   "\r", "\b",
                                  "\"",    "=7l", "?7h", "\xdb", "x",   "\x1b", "\x07", "1;", "3",
                                  "4",     "0",   "5m",  "\x01", "7",   "\t",   run};
    for (bool text : {false, true}) {
        for (int rows : {1, 2, 25, 50}) {
            SCOPED_TRACE(testing::Message() << rows << " rows" << (text ? ", text" : ""));
            TestCanvas t(rows), bytewise(rows);
            auto put = [text](TestCanvas& c, const std::string& s) {
                text ? c.write_text(s) : c.write(s);
            };
            for (int round = 0; round < 2000; ++round) {
                std::string s;
                for (int i = 0; i < 20; ++i) {
                    if (rng() % 4 == 0)
                        s += static_cast<char>(rng() & 0xFF);
                    else
                        s += pieces[rng() % std::size(pieces)];
                }
                put(t, s);
                for (char ch : s)
                    put(bytewise, std::string(1, ch));
                ASSERT_TRUE(t.guards_intact());
                ASSERT_TRUE(t.x >= 0 && t.x < 80 && t.y >= 0 && t.y < rows);
                ASSERT_EQ(t.memory, bytewise.memory) << "round " << round;
                ASSERT_EQ(t.cursor(), bytewise.cursor()) << "round " << round;
                ASSERT_TRUE(t.st == bytewise.st) << "round " << round;
            }
            EXPECT_EQ(t.canvas.cells_written, bytewise.canvas.cells_written);
            EXPECT_EQ(t.canvas.scrolls, bytewise.canvas.scrolls);
            EXPECT_EQ(t.canvas.bells, bytewise.canvas.bells);
            EXPECT_EQ(t.canvas.lowest_row, bytewise.canvas.lowest_row);
        }
    }
}

class StdoutAnsiTest : public testing::Test {
  protected:
    void SetUp() override {
        dos::attach_host(nullptr);
        dos::reset_machine();
    }
};

TEST_F(StdoutAnsiTest, StatusRequestNeverTypesKeys) {
    dos::printf("\x1b[6n\x1b[5n\x1b[0;68;\"dir\";13p");
    EXPECT_TRUE(dos::machine().keys.empty());
    EXPECT_EQ(dos::kbhit(), 0);
}

TEST_F(StdoutAnsiTest, DrivesTheScreenOfTheCurrentMode) {
    dos::textmode(64);
    dos::printf("\x1b[50;1Hlast\x1b[99B\x1b[51;1H!");
    EXPECT_EQ(dos::peek_cell(49 * 80 + 4), 0x0721);
    dos::textmode(3);
    dos::printf("\x1b[30;1Hx"); // row 30 is beyond the 25-row screen: stays home
    EXPECT_EQ(dos::peek_cell(0), 0x0778);
    dos::printf("\x1b[99B\n");
    EXPECT_EQ(dos::machine().cursor_y, 24);
}

TEST_F(StdoutAnsiTest, AttributeIsSeparateFromTheConsoles) {
    dos::textmode(3);
    dos::textcolor(14);
    dos::printf("\x1b[31ma");
    dos::cprintf("b");
    dos::printf("c");
    EXPECT_EQ(dos::peek_cell(0) >> 8, 0x04);
    EXPECT_EQ(dos::peek_cell(1) >> 8, 0x0E);
    EXPECT_EQ(dos::peek_cell(2) >> 8, 0x04);
    dos::textmode(3); // a mode switch resets the console's colours, not the interpreter's
    dos::printf("d");
    EXPECT_EQ(dos::peek_cell(0) >> 8, 0x04);
}

TEST_F(StdoutAnsiTest, LineFeedGoesOutAsCarriageReturnAndLineFeed) {
    dos::textmode(3);
    const uint8_t record[] = {'a', 'b', '\r', '\n', 'c', '\n', 'd'};
    for (uint8_t b : record)
        dos::write_stdout(b);
    EXPECT_EQ(dos::peek_cell(80) & 0xFF, 'c');
    EXPECT_EQ(dos::peek_cell(160) & 0xFF, 'd');
}

// A host that types a key once `at` glyphs stand on the screen (the cursor counts
// them), and tells the player how many more bytes may go out before that, or a fixed
// run limit.
class KeyAfterGlyphs : public dos::Host {
  public:
    KeyAfterGlyphs(size_t at, size_t limit) : at_(at), limit_(limit) {}
    int64_t now_ms() override { return 0; }
    void poll(bool) override {
        if (!typed_ && shown() >= at_) {
            typed_ = true;
            dos::push_key('k');
        }
        ++polls;
    }
    void idle() override {}
    void sleep_ms(int) override {}
    int run_child(const std::string&, const std::vector<std::string>&) override { return 0; }
    size_t output_run_limit() override {
        if (limit_ > 0) return limit_;
        return typed_ || shown() >= at_ ? 1 : at_ - shown();
    }
    int polls = 0;

  private:
    static size_t shown() {
        const dos::Machine& m = dos::machine();
        return static_cast<size_t>(m.cursor_y * 80 + m.cursor_x);
    }
    size_t at_, limit_;
    bool typed_ = false;
};

// The run-wise player stops after the same byte as a key test after every byte, and
// leaves the same screen; it tests once per run its host allows.
TEST_F(StdoutAnsiTest, WritingUntilAKeyStopsWhereByteByByteWould) {
    std::string piece;
    for (int i = 0; i < 300; ++i)
        piece += static_cast<char>('A' + i % 26);
    const auto* bytes = reinterpret_cast<const uint8_t*>(piece.data());
    for (size_t at : {size_t{1}, size_t{2}, size_t{79}, size_t{80}, size_t{81}, size_t{299},
                      size_t{300}, size_t{1000}}) {
        SCOPED_TRACE(at);
        // Byte by byte, with the default host limit.
        KeyAfterGlyphs reference_host(at, 1);
        dos::attach_host(&reference_host);
        dos::reset_machine();
        dos::textmode(3);
        size_t reference = 0;
        while (reference < piece.size()) {
            dos::write_stdout(bytes[reference++]);
            if (dos::kbhit()) break;
        }
        const std::vector<uint8_t> screen(dos::machine().vram, dos::machine().vram + 4000);

        KeyAfterGlyphs host(at, 0);
        dos::attach_host(&host);
        dos::reset_machine();
        dos::set_output_speed(0); // instant: only the host's limit ends a run
        dos::textmode(3);
        size_t written = 0;
        const bool stopped = dos::write_stdout_until_key(bytes, piece.size(), &written);
        EXPECT_EQ(stopped, at <= piece.size());
        EXPECT_EQ(written, reference);
        EXPECT_EQ(std::vector<uint8_t>(dos::machine().vram, dos::machine().vram + 4000), screen);
        EXPECT_LE(host.polls, 3) << "a test after each run, not after each byte";
        dos::attach_host(nullptr);
    }
}

} // namespace
