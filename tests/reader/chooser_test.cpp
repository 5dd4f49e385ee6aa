// The design chooser at start-up and the design switches of the MENUS section.
#include <cstring>

#include "menu/designs.h"
#include "tests/reader/reader_fixture.h"

namespace {

using fixture::attr;
using fixture::char_at;
using fixture::play;
using fixture::text;
using fixture::trimmed;

// Static, so the issue folder is built once and shared by every test in this file. It is built
// with no item records.
std::string folder() {
    static const std::string kDir = fixture::issue_folder({});
    return kDir;
}

// Row of chooser line k.
int line_row(int k) {
    return 25 + 2 * k;
}

// Looks at column 18, where a line's text begins, for white on red. It gives the one highlighted
// line, or 0 for none. A second hit turns found to -1, and any later hit keeps it there, since -1
// is true.
int highlighted_line(const replay::ReplayResult& r) {
    int found = 0;
    for (int k = 1; k <= 8; ++k)
        if (attr(r, 18, line_row(k)) == 0x4F) found = found ? -1 : k;
    return found;
}

// The chooser as drawn at start: eight lines of 46 characters (columns 18 to 63), the
// first highlighted white on red, and the legend with its white marks.
TEST(Chooser, ShowsItsLinesLegendAndMarks) {
    // An empty script gives the screen as the chooser first draws it.
    const auto r = play(folder(), "");
    EXPECT_EQ(r.mode, 64);
    // Columns 15 to 65 and rows 27 to 45: the eight lines, the rows between them, and the legend
    // on row 45.
    const fixture::Region chooser{r, 15, 27, 51, 19};
    EXPECT_EQ(chooser.text(), "   (1)  Midnight Circuit - Vexkirra [UMBRA]   (1)  \n"
                              "                                                   \n"
                              "   (2)      Deep Water - Ophidia [UMBRA]      (2)  \n"
                              "                                                   \n"
                              "   (3)   Blue Cathedral - Cobaltine [FLUX]    (3)  \n"
                              "                                                   \n"
                              "   (4)     Violet Hours - Mothwing [FLUX]     (4)  \n"
                              "                                                   \n"
                              "   (5)     Cyan Drift - Lumen Drift [HLC]     (5)  \n"
                              "                                                   \n"
                              "   (6) Greyscale Rhapsody - Saltmarrow [HLC]  (6)  \n"
                              "                                                   \n"
                              "   (7)   Green Phosphor - Quillfire [UMBRA]   (7)  \n"
                              "                                                   \n"
                              "   (8)   Silver Screen - Tidewhisper [NCX]    (8)  \n"
                              "                                                   \n"
                              "                                                   \n"
                              "                                                   \n"
                              "ESC · Quit  ■  # · Choice  ■  Use Arrows or Enter #\n");
    // The highlight row has 3 grey cells, then 46 red cells covering columns 18 to 63, then 2 more
    // grey. In the legend only the two middle dots and the two squares are white; "ESC" and both
    // "#" stay grey.
    EXPECT_EQ(chooser.attrs({{0x07, '.'}, {0x4F, 'R'}, {0x0F, 'W'}}),
              "...RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR..\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "...................................................\n"
              "....W.......W....W.........W.......................\n");
    // Every design line has 46 characters, the width of the highlight bar.
    for (const char* line : kDesignLines)
        EXPECT_EQ(std::strlen(line), 46u);
    EXPECT_EQ(dos::machine().cursor_shape, 0);
}

// One script of keys and what the chooser holds once it has run.
struct KeyCase {
    const char* keys;
    int select;    // highlighted line afterwards
    int whichmenu; // 0 while the chooser still runs
};

TEST(Chooser, KeysMoveTheHighlightOrChooseADesign) {
    const KeyCase cases[] = {
        {"key Up", 8, 0},
        {"key Up;key Down", 1, 0},
        {"key Down;key Down;key Down;key Down;key Down", 6, 0},
        {"key Down;key Down;key Down;key Down;key Down;key 3", 6, 3},
        {"key Down;key Down;key Down;key Enter", 4, 4},
        {"key 4", 1, 4},
        {"type H", 8, 0},
        {"type P", 2, 0},
        {"key Home", 1, 0}, // an extended key whose second byte, 71, is not accepted
        {"key a;key Space;key F1;key 9;key 0", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto r = play(folder(), c.keys);
        EXPECT_EQ(state.Select, c.select);
        EXPECT_EQ(state.whichmenu, c.whichmenu);
        // Only while the chooser still runs is the highlight on screen to check. After a choice
        // the main menu has been drawn.
        if (c.whichmenu == 0) {
            EXPECT_EQ(highlighted_line(r), state.Select);
        }
    }
}

// The mouse in the chooser (an addition): moving onto a line highlights it, a click on a
// line chooses it; between lines, beside them, or without a driver nothing happens.
TEST(Chooser, ThePointerHighlightsAndAClickChooses) {
    const struct {
        const char* steps;
        bool mouse;
        int select, whichmenu;
    } cases[] = {
        {"move 30 31", true, 3, 0},
        {"click 30 35", true, 5, 5},
        {"click 18 27;wait 100", true, 1, 1},
        {"click 63 41", true, 8, 8},
        {"move 30 31;key Enter", true, 3, 3},
        {"move 30 31;key 6", true, 3, 6},
        {"click 30 32;click 17 29;click 64 29;click 30 43", true, 1, 0},
        // A pointer that rests on a line does not take the highlight back from the keys.
        {"move 30 31;key Down;wait 100", true, 4, 0},
        {"key Down;key Down;wait 100;move 40 27", true, 1, 0},
        {"click 30 35", false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        // The chooser resets the driver first, which centres the pointer.
        const auto r = play(folder(), std::string("wait 100;") + c.steps, c.mouse);
        EXPECT_EQ(state.Select, c.select);
        EXPECT_EQ(state.whichmenu, c.whichmenu);
        if (c.whichmenu == 0) {
            EXPECT_EQ(highlighted_line(r), state.Select);
        }
    }
}

// `before` is the count from an identical run with no keys, so an equal count means the ignored
// keys wrote nothing to video memory.
TEST(Chooser, IgnoredKeysChangeAndEchoNothing) {
    play(folder(), "");
    const uint64_t before = dos::machine().video_changes;
    const auto r = play(folder(), "key a;key Space;key F1;key 9;key Tab;key PgDn");
    EXPECT_EQ(dos::machine().video_changes, before);
    EXPECT_EQ(trimmed(text(r, 1)), "");
}

TEST(Chooser, EscapeEndsTheProgramAtOnce) {
    const auto r = play(folder(), "key Esc");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.mode, 3);
    // After Esc the machine is back in mode 3 with cursor_shape 2, against the 0 the chooser
    // leaves while it runs.
    EXPECT_EQ(dos::machine().cursor_shape, 2);
    EXPECT_EQ(state.whichmenu, -1);
    EXPECT_EQ(state.TBNormF, 3) << "no design settings stored";
    EXPECT_TRUE(r.runs.empty()) << "no picture";
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(trimmed(text(r, row)), "") << "no farewell";
}

// Colour numbers for one design. Toolbar colours are checked on black, so they equal the
// attribute. Pull-down colours are checked on light grey, as 0x70 | colour.
struct DesignColours {
    int tbnorm, tbhigh, selnorm, selhigh;
};

TEST(Designs, EachDesignPaintsItsToolbarAndPullDownColours) {
    const DesignColours designs[8] = {{9, 15, 0, 11}, {1, 9, 0, 11},  {1, 9, 0, 11},
                                      {5, 13, 5, 15}, {3, 11, 0, 15}, {7, 15, 0, 15},
                                      {2, 10, 0, 15}, {7, 15, 0, 15}};
    // Design d is chosen with its digit key, and its colours are at designs[d - 1]. For design 4
    // that means 13 for Credits, 5 for the rest of the toolbar, 0x7F for the current item and 0x75
    // for the others.
    for (int d = 1; d <= 8; ++d) {
        SCOPED_TRACE("design " + std::to_string(d));
        const auto r = play(folder(), "key " + std::to_string(d) + ";wait 500");
        const auto& c = designs[d - 1];
        EXPECT_EQ(state.whichmenu, d);
        // Row 24 is the toolbar: column 2 lies in Credits, and columns 12 and 78 lie in other
        // sections.
        EXPECT_EQ(attr(r, 2, 24), c.tbhigh) << "Credits is current, on black";
        EXPECT_EQ(attr(r, 12, 24), c.tbnorm);
        EXPECT_EQ(attr(r, 78, 24), c.tbnorm);
        // Rows 34 and 36 hold the current and the next item of Credits' pull-down.
        EXPECT_EQ(attr(r, 34, 34), 0x70 | c.selhigh) << "current item";
        EXPECT_EQ(attr(r, 35, 36), 0x70 | c.selnorm) << "other item";
    }
}

TEST(Designs, ChoosingFromTheMenusSectionRepaintsAtOnce) {
    // Key 1 chooses design 1. Left from Credits wraps to MENUS, the ninth section, four Downs
    // reach its fifth item, and Enter runs that item's switch to design 5.
    const auto r = play(folder(), "key 1;wait 500;key Left;key Down;key Down;key Down;key Down;"
                                  "key Enter;wait 500");
    EXPECT_EQ(state.whichmenu, 5);
    EXPECT_EQ(state.currentmenu, 9);
    EXPECT_EQ(state.currentselect, 5);
    EXPECT_EQ(state.Select, 1) << "the chooser's line does not follow";
    // Design 5's toolbar colours are 3 and 11, as in the table above.
    EXPECT_EQ(attr(r, 74, 24), 11) << "MENUS in light cyan";
    EXPECT_EQ(attr(r, 2, 24), 3) << "the others in cyan";
    EXPECT_EQ(state.y1, 28);
    const char* fifth = SELStrings[8][4];
    const int n = static_cast<int>(std::strlen(fifth));
    // The item's text is centred on column 40, starting at 40 - n / 2. A 10-character name would
    // fill columns 35 to 44.
    EXPECT_EQ(text(r, 38, 40 - n / 2, 40 - n / 2 + n - 1), fifth);
    // 0x7F is 0x70 | 15, design 5's colour for the current item.
    EXPECT_EQ(attr(r, 40, 38), 0x7F) << "white on light grey";
    EXPECT_EQ(attr(r, 40, 30), 0x70) << "the others black on light grey";
}

} // namespace
