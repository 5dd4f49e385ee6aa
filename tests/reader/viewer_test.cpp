// The article viewer through the whole reader: opening, scrolling by keys and by the
// frame's spots, the thumb, and the way back.
#include "tests/reader/reader_fixture.h"

namespace {

using fixture::attr;
using fixture::char_at;
using fixture::play;
using fixture::text;
using fixture::trimmed;

// Poems1 items 1 to 5 are Item numbers 13 to 17.
std::string folder() {
    // The folder is built once and kept in a static, so every test shares it. The item 17 record
    // ends each literal after "\xFA" because a hex escape takes every hex digit that follows it,
    // and "\xFAan" or "\xFAbody" would swallow the next letter. Its title carries a bell, a
    // backspace, CR and LF for the title-colour test.
    static const std::string kDir = fixture::issue_folder({
        {13, fixture::article("Hundred", "Tester", 100)},
        {14, fixture::article("Eighteen", "Tester", 18)},
        {15, fixture::article("Seventeen", "Tester", 17)},
        {16, fixture::article("Five", "Tester", 5)},
        {17, std::string("MiXed caSe 9!\x07\x08x\x0Dy\x0Az") + "\xFA"
                                                               "an Author\xFA"
                                                               "body\r\n\xFA"},
    });
    return kDir;
}

// Opens Poems1 item `item` from the main menu of design 1.
std::string open(int item) {
    // The script chooses design 1, moves right twice to Poems1, then presses Down once for each
    // item past the first, so open(3) adds two Downs. The 2000 ms wait lets the article draw
    // before the steps that follow.
    std::string s = "key 1;wait 500;key Right;key Right;";
    for (int i = 1; i < item; ++i)
        s += "key Down;";
    return s + "key Enter;wait 2000;";
}

int top_line(const replay::ReplayResult& r) {
    return std::stoi(trimmed(text(r, 5)).substr(5));
}
int bottom_line(const replay::ReplayResult& r) {
    return std::stoi(trimmed(text(r, 21)).substr(5));
}
std::string percent(const replay::ReplayResult& r) {
    return text(r, 3, 70, 72);
}

struct ScrollCase {
    int item;
    const char* keys;
    int top, bottom;
    const char* percent;
};

TEST(ArticleViewer, KeysScrollByLinePageAndEnds) {
    const ScrollCase cases[] = {
        {1, "", 1, 17, "  0"},
        {1, "key Down", 2, 18, " 18"},
        {1, "key PgDn", 17, 33, " 33"},
        {1, "key End", 84, 100, "100"},
        {1, "key End;key Home", 1, 17, "  0"},
        {1, "key End;key Up;key Up;key Up;key Up;key Up;key PgDn", 84, 100, "100"},
        {1, "key Down;key Down;key Down;key PgUp", 1, 17, "  0"},
        {1, "key Up;key Home;key PgUp", 1, 17, "  0"},
        {2, "", 1, 17, "  0"},
        {2, "key Down", 2, 18, "100"},
        {2, "key Down;key Up", 1, 17, "  0"},
        {3, "", 1, 17, "100"},
        {3, "key Down;key PgDn;key End", 1, 17, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + ": " + c.keys);
        const auto r = play(folder(), open(c.item) + c.keys);
        // Mode 3 belongs to the viewer; the main menu runs in mode 64, as the leaving test checks.
        ASSERT_EQ(r.mode, 3);
        EXPECT_EQ(top_line(r), c.top);
        EXPECT_EQ(bottom_line(r), c.bottom);
        // In every case state.currentline equals the bottom line shown.
        EXPECT_EQ(state.currentline, c.bottom);
        EXPECT_EQ(percent(r), c.percent);
        EXPECT_EQ(attr(r, 1, 5), 0x0F);
    }
}

TEST(ArticleViewer, TheFrameAndTheFieldsAreFilledIn) {
    const auto r = play(folder(), open(1));
    // The fields beside the frame's labels: capitals light magenta, the rest magenta,
    // the padding light magenta.
    EXPECT_EQ(fixture::Region({r, 24, 2, 39, 2}).text(),
              "Author: Tester                         \n"
              "Title : Hundred                        \n");
    // Column 32 is column 24 plus the eight characters of "Author: ", so each row starts on the
    // value: one M for the T of Tester or the H of Hundred, then five or six m for "ester" or
    // "undred".
    EXPECT_EQ(fixture::Region({r, 32, 2, 31, 2}).attrs({{0x0D, 'M'}, {0x05, 'm'}}),
              "MmmmmmMMMMMMMMMMMMMMMMMMMMMMMMM\n"
              "MmmmmmmMMMMMMMMMMMMMMMMMMMMMMMM\n");
    // The reading position in white; the thumb, a black-on-black full block, at the
    // top of column 80 while below 100 percent.
    EXPECT_EQ(fixture::Region({r, 70, 3, 3, 1}).text(), "  0\n");
    EXPECT_EQ(fixture::Region({r, 70, 3, 3, 1}).attrs({{0x0F, 'W'}}), "WWW\n");
    const fixture::Region thumb{r, 80, 1, 1, 3};
    EXPECT_EQ(thumb.text(), "█\n \n \n");
    EXPECT_EQ(thumb.attrs({{0x00, '_'}, {0x07, '.'}}), "_\n_\n.\n");
    // The text window, white on black.
    const fixture::Region window{r, 1, 5, 8, 3};
    EXPECT_EQ(window.text(), "line 1  \n"
                             "line 2  \n"
                             "line 3  \n");
    EXPECT_EQ(window.attrs({{0x0F, 'W'}}), "WWWWWWWW\n"
                                           "WWWWWWWW\n"
                                           "WWWWWWWW\n");
    EXPECT_EQ(text(r, 23, 38, 40), "ESC");
    EXPECT_EQ(state.article, 13);
    EXPECT_EQ(state.lastline, 100);
    // While the viewer is open the pointer's vertical limits are 8 to 184, and leaving restores
    // 376 for the menu.
    EXPECT_EQ(dos::machine().mouse.min_y, 8);
    EXPECT_EQ(dos::machine().mouse.max_y, 184);
}

// The second run opens the same article, then tries every key and scroll spot. An unchanged
// video_changes count means none of those steps drew anything, and the line stays at 5.
TEST(ArticleViewer, ShortArticlesStayPutWhateverIsPressed) {
    auto r = play(folder(), open(4));
    for (int row = 5; row <= 9; ++row)
        EXPECT_EQ(trimmed(text(r, row)), "line " + std::to_string(row - 4));
    for (int row = 10; row <= 21; ++row)
        EXPECT_EQ(trimmed(text(r, row)), "");
    EXPECT_EQ(percent(r), "100");
    const uint64_t before = dos::machine().video_changes;
    r = play(folder(), open(4) + "key Up;key Down;key PgDn;key PgUp;key Home;key End;"
                                 "click 80 3;click 53 23;click 56 23");
    EXPECT_EQ(dos::machine().video_changes, before);
    EXPECT_EQ(state.currentline, 5);
    // Line up alone makes the line 17 without a redraw.
    play(folder(), open(4) + "key Up");
    EXPECT_EQ(state.currentline, 17);
    EXPECT_EQ(state.percent, 100);
}

// Only the letters a to z get colour 5; capitals, digits, the space and '!' get 13. The title
// starts at column 32, so the bell, its 14th byte, sits at column 45, and each control byte takes
// one blank cell instead of acting.
TEST(ArticleViewer, TitleColoursAndControlBytes) {
    const auto r = play(folder(), open(5));
    // "MiXed caSe 9!" then bell, backspace, x, CR, y, LF, z, and space padding.
    const std::string expect_chars = "MiXed caSe 9!";
    for (size_t i = 0; i < expect_chars.size(); ++i) {
        const char ch = expect_chars[i];
        EXPECT_EQ(char_at(r, 32 + static_cast<int>(i), 3), static_cast<uint8_t>(ch));
        const int colour = ch >= 'a' && ch <= 'z' ? 5 : 13;
        EXPECT_EQ(attr(r, 32 + static_cast<int>(i), 3), colour) << "column " << 32 + i;
    }
    EXPECT_EQ(char_at(r, 45, 3), ' ') << "the bell's cell stays blank";
    EXPECT_EQ(char_at(r, 46, 3), ' ') << "the backspace's cell stays blank";
    EXPECT_EQ(char_at(r, 47, 3), 'x');
    EXPECT_EQ(char_at(r, 48, 3), ' ') << "carriage return";
    EXPECT_EQ(char_at(r, 49, 3), 'y');
    EXPECT_EQ(char_at(r, 50, 3), ' ') << "line feed";
    EXPECT_EQ(char_at(r, 51, 3), 'z');
    EXPECT_EQ(attr(r, 32, 2), 5) << "author 'a'";
    EXPECT_EQ(attr(r, 34, 2), 13) << "author's space";
}

struct LeaveCase {
    const char* how;
};

// Each way out is taken after a PgDn. The menu returns in mode 64 with max_y at 376 and the status
// row naming Poems1, and the position of 33 is kept rather than reset. A right click anywhere also
// leaves.
TEST(ArticleViewer, EveryWayOutComesBackToTheMainMenu) {
    const LeaveCase cases[] = {{"key Esc"},    {"key Enter"},   {"key Space"},
                               {"key Ctrl+L"}, {"click 39 23"}, {"click 20 10 right"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const auto r = play(folder(), open(1) + "key PgDn;" + c.how + ";wait 500");
        EXPECT_EQ(r.mode, 64);
        EXPECT_EQ(state.currentmenu, 3);
        EXPECT_EQ(state.currentselect, 1);
        EXPECT_EQ(state.currentline, 33) << "Space does not page";
        EXPECT_EQ(dos::machine().mouse.max_y, 376);
        EXPECT_EQ(text(r, 24, 20, 25), "Poems1");
    }
}

struct PointerCase {
    const char* what;
    const char* steps; // after Poems1 item 1 (100 lines) is open
    int line;          // the article's last line shown then
};

// The frame's spots, held buttons and the wheel move the article; the viewer stays.
TEST(ArticleViewer, PointerSpotsHeldButtonsAndTheWheelScroll) {
    // One click or one wheel notch moves one line down from 17. DOWN answers at columns 55 and 58
    // for clicks and 56 for holds, and UP answers at 52, while 54, 59 and 45 do nothing. A held
    // button is never released, so scrolling repeats until the end clamps it, and adding the right
    // button keeps the viewer open. Five notches down and two up give 17 + 5 − 2 = 20.
    const PointerCase cases[] = {
        {"column 80, row 3: a line down", "click 80 3", 18},
        {"DOWN's cells: a line each", "click 55 23;click 58 23", 19},
        {"UP's cell", "key PgDn;wait 100;click 52 23", 32},
        {"spots that do nothing",
         "click 80 5;click 45 23;click 54 23;click 59 23;click 20 10 middle", 17},
        {"DOWN held: every pass", "move 56 23;press left;wait 1", 100},
        {"UP held: every pass", "key End;wait 10;move 52 23;press left;wait 1", 17},
        {"DOWN held with both buttons: a click, not a leave",
         "move 56 23;press left;press right;wait 100", 100},
        {"a notch down", "move 30 10;wheel down", 18},
        {"five notches down, two up", "wheel down 5;wait 10;wheel up 2", 20},
        {"the wheel stops at the top", "wheel up 3", 17},
        {"the wheel stops at the end", "wheel down 100;wheel down 100", 100},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = play(folder(), open(1) + c.steps);
        EXPECT_EQ(r.mode, 3);
        EXPECT_EQ(state.currentline, c.line);
    }
}

// Turned in the main menu, before the article opens: nothing for the article, nor for
// the menu.
TEST(ArticleViewer, TheWheelInTheMenuDoesNotReachTheArticle) {
    play(folder(), "key 1;wait 500;key Right;key Right;wheel down 3;wait 500;key Enter;wait 2000");
    EXPECT_EQ(state.currentline, 17);
    EXPECT_EQ(state.currentselect, 1);
}

TEST(ArticleViewer, TheThumbPagesEvery100msThenHolds) {
    const auto r = play(folder(), open(1) + "move 80 2;press left;wait 1");
    EXPECT_EQ(state.currentline, 100);
    EXPECT_EQ(state.percent, 100);
    EXPECT_EQ(char_at(r, 80, 2), 0xDB);
    // Six pages of 16 lines, 100 ms apart, then the hold waits without pausing.
    const auto from_17 = play(folder(), open(1));
    EXPECT_EQ(r.now_ms - from_17.now_ms, 600);
}

} // namespace
