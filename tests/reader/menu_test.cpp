// The main menu through the whole reader: sections, items, the pull-down boxes, the
// pointer, and the way in and out.
#include <cstring>

#include "tests/reader/reader_fixture.h"

namespace {

using fixture::attr;
using fixture::char_at;
using fixture::play;
using fixture::text;
using fixture::trimmed;

// Design 1 from the chooser, then the main menu.
// The pause lets the main menu come up before the pointer moves.
const std::string kStart = "key 1;wait 500;";

std::string folder() {
    static const std::string kDir = fixture::issue_folder({});
    return kDir;
}

std::string repeat(const std::string& step, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += step + ";";
    return s;
}

TEST(MainMenu, KeysTypedAheadFillTheBiosBufferAndTheSixteenthIsDropped) {
    // Sixteen Down keys arrive at once while the first one animates: fifteen fit.
    const int items = NumSelect[0];
    const auto r = play(folder(), kStart + repeat("key Down", 16));
    EXPECT_EQ(state.currentselect, 1 + 15 % items);
    EXPECT_GE(dos::machine().bells, 1) << "the PC beeped";
    const auto fewer = play(folder(), kStart + repeat("key Down", 15));
    EXPECT_EQ(state.currentselect, 1 + 15 % items);
    EXPECT_EQ(fewer.now_ms, r.now_ms) << "the same work: the sixteenth did nothing";
}

struct BoxCase {
    int section, x1, x2, y1, y2, passes;
};

TEST(MainMenu, EverySectionsBoxHasItsGeometryAndAnimation) {
    const BoxCase cases[] = {
        {1, 32, 48, 32, 42, 6},  {2, 28, 52, 28, 46, 10}, {3, 29, 51, 25, 49, 10},
        {4, 27, 53, 25, 49, 11}, {5, 25, 55, 25, 49, 13}, {6, 28, 52, 29, 45, 10},
        {7, 26, 54, 27, 47, 12}, {8, 17, 63, 29, 45, 21}, {9, 16, 64, 28, 46, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("section " + std::to_string(c.section));
        // Open the section, then after a pause come back to it from its neighbour, so
        // the time of that last opening can be read off the virtual clock.
        const std::string to = kStart + repeat("key Right", c.section - 1) + "wait 10000;";
        const auto r = play(folder(), to + "key Left;wait 10000;key Right");
        EXPECT_EQ(state.currentmenu, c.section == 1 ? 1 : c.section);
        EXPECT_EQ(state.x1, c.x1);
        EXPECT_EQ(state.x2, c.x2);
        EXPECT_EQ(state.y1, c.y1);
        EXPECT_EQ(state.y2, c.y2);
        // The last key came at 20500 ms: erasing the old box waits 150 ms, every
        // animation pass 8 ms.
        EXPECT_EQ(r.now_ms - 20500 - 150, c.passes * 8);
        // Frame: white half blocks on top and left, dark grey at bottom and right.
        EXPECT_EQ(char_at(r, c.x1, c.y1), 220);
        EXPECT_EQ(attr(r, c.x1, c.y1), 0x0F);
        EXPECT_EQ(char_at(r, c.x2, c.y2), 223);
        EXPECT_EQ(attr(r, c.x2, c.y2), 0x08);
        EXPECT_EQ(char_at(r, c.x1, c.y1 + 1), 221);
        EXPECT_EQ(attr(r, c.x1, c.y1 + 1), 0x7F);
        EXPECT_EQ(char_at(r, c.x2, c.y2 - 1), 222);
        EXPECT_EQ(attr(r, c.x2, c.y2 - 1), 0x78);
        // The first item stands on row y1 + 2; nothing is left outside the box.
        const char* first = SELStrings[c.section - 1][0];
        const int n = static_cast<int>(std::strlen(first));
        EXPECT_EQ(text(r, c.y1 + 2, 40 - n / 2, 40 - n / 2 + n - 1), first);
        EXPECT_EQ(char_at(r, c.x1 - 1, c.y1), ' ');
        EXPECT_EQ(attr(r, c.x1 - 1, c.y1) & 0x70, 0);
    }
}

// The Credits box of design 1 as drawn, the first item current: white and dark grey
// half blocks for the frame's light and shade, items centred on column 40.
TEST(MainMenu, TheCreditsBoxAsDrawn) {
    const auto r = play(folder(), kStart);
    const fixture::Region box{r, 32, 32, 17, 11};
    EXPECT_EQ(box.text(), "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄\n"
                          "▌               ▐\n"
                          "▌ Introduction  ▐\n"
                          "▌               ▐\n"
                          "▌  Our History  ▐\n"
                          "▌               ▐\n"
                          "▌  Member List  ▐\n"
                          "▌               ▐\n"
                          "▌   Site List   ▐\n"
                          "▌               ▐\n"
                          "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀\n");
    // W white on black, L white on grey, S dark grey on grey, D dark grey on black,
    // . grey on grey, g black on grey, c light cyan on grey.
    EXPECT_EQ(box.attrs({{0x0F, 'W'},
                         {0x7F, 'L'},
                         {0x78, 'S'},
                         {0x08, 'D'},
                         {0x77, '.'},
                         {0x70, 'g'},
                         {0x7B, 'c'}}),
              "WWWWWWWWWWWWWWWWW\n"
              "L...............S\n"
              "L.cccccccccccc..S\n"
              "L...............S\n"
              "L..ggggggggggg..S\n"
              "L...............S\n"
              "L..ggggggggggg..S\n"
              "L...............S\n"
              "L...ggggggggg...S\n"
              "L...............S\n"
              "DDDDDDDDDDDDDDDDD\n");
}

TEST(MainMenu, ItemsAreCentredOnColumn40) {
    const auto r = play(folder(), kStart);
    // "Introduction" (12, even) on columns 34-45, "Site List" (9, odd) on 36-44.
    EXPECT_EQ(text(r, 34, 34, 45), "Introduction");
    EXPECT_EQ(text(r, 40, 36, 44), "Site List");
    EXPECT_EQ(char_at(r, 33, 34), ' ');
    EXPECT_EQ(char_at(r, 46, 34), ' ');
    // Current item light cyan on light grey, the others black on light grey.
    EXPECT_EQ(attr(r, 34, 34), 0x7B);
    EXPECT_EQ(attr(r, 36, 40), 0x70);
}

struct WrapCase {
    const char* keys;
    int menu, select;
};

TEST(MainMenu, ArrowsWrapAroundInBothDirections) {
    const WrapCase cases[] = {
        {"key Left", 9, 1},
        {"key Left;key Right", 1, 1},
        {"key Down;key Down;key Right", 2, 1},
        {"key Up", 1, 4},
        {"key Up;key Down", 1, 1},
        {"key Down;key Down;key Down;key Down", 1, 1},
        {"key Left;key Up", 9, 8},
        {"key *;key x;key F1", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        play(folder(), kStart + c.keys);
        EXPECT_EQ(state.currentmenu, c.menu);
        EXPECT_EQ(state.currentselect, c.select);
    }
}

TEST(MainMenu, ANarrowerBoxLeavesTheOldRectangleBlack) {
    const auto r = play(folder(), kStart + "key Left;key Right");
    for (int row = 28; row <= 46; ++row)
        for (int col : {16, 20, 30, 50, 60, 64})
            if (col < 32 || col > 48 || row < 32 || row > 42) {
                EXPECT_EQ(char_at(r, col, row), ' ') << col << "," << row;
                EXPECT_EQ(attr(r, col, row) & 0x70, 0) << col << "," << row;
            }
}

TEST(MainMenu, HoverMovesTheHighlightOnlyOnItemRowsAndOnMovement) {
    // Credits box rows 32-42: items on 34, 36, 38, 40.
    play(folder(), kStart + "move 40 36");
    EXPECT_EQ(state.currentselect, 2);
    play(folder(), kStart + "move 40 37");
    EXPECT_EQ(state.currentselect, 1) << "a blank row between items";
    play(folder(), kStart + "move 32 38");
    EXPECT_EQ(state.currentselect, 3) << "the frame column still counts";
    play(folder(), kStart + "move 60 38");
    EXPECT_EQ(state.currentselect, 1) << "outside the box";
    // Resting on item 3 while the keyboard moves to item 4: stays on 4 until the
    // pointer reaches another cell; a movement inside the cell is no movement.
    play(folder(), kStart + "move 40 38;key Down;movepx 315 300");
    EXPECT_EQ(state.currentselect, 4);
    play(folder(), kStart + "move 40 38;key Down;move 41 38");
    EXPECT_EQ(state.currentselect, 3);
}

TEST(MainMenu, ClicksOnToolbarCaptions) {
    // "Logos" stands on columns 12-16 of row 24.
    play(folder(), kStart + "click 16 24");
    EXPECT_EQ(state.currentmenu, 2);
    play(folder(), kStart + "click 17 24");
    EXPECT_EQ(state.currentmenu, 1);
    play(folder(), kStart + "click 12 24");
    EXPECT_EQ(state.currentmenu, 2);
    play(folder(), kStart + "click 40 23");
    EXPECT_EQ(state.currentmenu, 1);
}

TEST(MainMenu, AClickOnTheOpenSectionsCaptionRedrawsNothing) {
    play(folder(), kStart + "wait 100");
    const uint64_t before = dos::machine().video_changes;
    play(folder(), kStart + "wait 100;click 4 24;wait 100;click 70 10;wait 100;move 10 10");
    EXPECT_EQ(dos::machine().video_changes, before);
}

TEST(MainMenu, NothingIsRedrawnOnAPassWithoutChange) {
    play(folder(), kStart + "wait 100;move 40 36");
    const uint64_t before = dos::machine().video_changes;
    // Resting, moving within the same cell, and a blank row between items.
    play(folder(), kStart + "wait 100;move 40 36;wait 500;movepx 316 284;wait 500;move 40 37");
    EXPECT_EQ(dos::machine().video_changes, before);
    // One change of item rewrites only the item lines.
    play(folder(), kStart + "wait 100;move 40 36;wait 500;move 40 38");
    const uint64_t after = dos::machine().video_changes;
    EXPECT_GT(after, before);
    EXPECT_EQ(after - before, 12u + 11u + 11u + 9u) << "the four captions, nothing else";
}

TEST(MainMenu, AClickAnywhereInTheBoxRunsTheCurrentItem) {
    // MENUS (section 9): its items switch designs, which shows in whichmenu.
    play(folder(), kStart + "key Left;key Down;key Down;click 16 28");
    EXPECT_EQ(state.whichmenu, 3) << "the frame's corner";
    play(folder(), kStart + "key Left;key Down;click 40 31");
    EXPECT_EQ(state.whichmenu, 2) << "a blank row between items";
    play(folder(), kStart + "key Left;key Down;click 65 31");
    EXPECT_EQ(state.whichmenu, 1) << "one column outside";
}

// Keys and pointer steps take effect in the order written, as a person's would: the
// same steps with pauses between them end in the same place. Three Lefts from Credits
// reach Stories (9, 8, 7), whose box the pointer then clicks in.
TEST(MainMenu, ScriptStepsTakeEffectInTheOrderWritten) {
    const std::string steps[] = {"key Left", "key Left", "key Left", "move 40 33", "click 40 33"};
    std::string at_once, paced;
    for (const std::string& step : steps) {
        at_once += step + ";";
        paced += step + ";wait 400;";
    }
    play(folder(), kStart + paced);
    const int menu = state.currentmenu, select = state.currentselect, article = state.article;
    EXPECT_EQ(menu, 7);
    play(folder(), kStart + at_once);
    EXPECT_EQ(state.currentmenu, menu);
    EXPECT_EQ(state.currentselect, select);
    EXPECT_EQ(state.article, article);
}

TEST(MainMenu, AHeldButtonRunsTheItemAgainAfterItReturns) {
    // The picture item (Logos, item 8, on row 44) runs its program each time.
    const auto r =
        play(folder(), kStart + "key Right;key Up;wait 500;move 40 44;press left;wait 1");
    EXPECT_GE(r.runs.size(), 3u) << "the opening picture, then the item at least twice";
    for (size_t i = 1; i < r.runs.size(); ++i)
        EXPECT_EQ(r.runs[i].argv.back(), "ZEB6.DAT");
}

TEST(MainMenu, EnterAndSpaceRunTheCurrentItem) {
    play(folder(), kStart + "key Left;key Down;key Enter");
    EXPECT_EQ(state.whichmenu, 2);
    play(folder(), kStart + "key Left;key Up;key Space");
    EXPECT_EQ(state.whichmenu, 8);
    EXPECT_EQ(state.currentmenu, 9);
    EXPECT_EQ(state.currentselect, 8);
}

TEST(MainMenu, WithoutAPointerDriverTheKeyboardAloneWorks) {
    play(folder(), kStart + "click 16 24;key Right", false);
    EXPECT_EQ(state.Mouse, 0);
    EXPECT_EQ(state.currentmenu, 2) << "the click was not seen, the arrow was";
}

TEST(StartAndEnd, EscapeRunsTheShutdownToTheFarewellLine) {
    auto r = play(folder(), kStart + "key Esc");
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(text(r, 25, 32, 51), "Press a key to quit!");
    ASSERT_EQ(r.runs.size(), 2u);
    EXPECT_EQ(r.runs[1].argv, (std::vector<std::string>{"ZEB3.DAT", "-SUPPRESS", "-Q", "-M",
                                                        "320x200x256", "ZEB5.DAT"}));
    EXPECT_FALSE(r.data_file_open);

    r = play(folder(), kStart + "key Esc;key x");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(trimmed(text(r, 1)), "Thanks for reading NOCTURNIX #5 \xFE 'ZORVANTHELMIX'");
    EXPECT_EQ(r.cursor_y, 2);
}

TEST(StartAndEnd, AMissingDataFileDoesNotStopTheReader) {
    const std::string empty = fixture::issue_folder({}, false);
    const auto r = play(empty, "");
    EXPECT_EQ(r.mode, 64);
    EXPECT_EQ(trimmed(text(r, 27)).find("(1)"), 17u) << "the chooser is shown";
    EXPECT_FALSE(r.data_file_open);
    const auto menu = play(empty, kStart + "key Down;key Enter");
    EXPECT_EQ(text(menu, 1, 1, 7), "ERROR: ");
    EXPECT_EQ(attr(menu, 1, 1), 0x8C);
    EXPECT_EQ(text(menu, 1, 8, 27), "cannot find article!");
    EXPECT_EQ(attr(menu, 8, 1), 0x0C);
}

} // namespace
