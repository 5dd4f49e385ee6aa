// The picture launcher: the three command lines, a program that cannot start, and the
// pointer around the run.
#include "tests/reader/reader_fixture.h"

namespace {

using fixture::play;
using fixture::text;
using fixture::trimmed;

// Builds the issue folder once, on the first call, through a function-local static, and returns a
// copy each time after that. Every test in this file therefore plays the same directory.
std::string folder() {
    static const std::string kDir = fixture::issue_folder({});
    return kDir;
}

// The argument list expected for the opening picture run. The item run and the closing run share
// their first five arguments and differ only in the last file, ZEB6.DAT for the menu item and
// ZEB5.DAT at shutdown.
const std::vector<std::string> kOpening = {"ZEB2.DAT", "ZEB4.DAT"};
const std::vector<std::string> kItem = {"ZEB3.DAT", "-SUPPRESS",   "-Q",
                                        "-M",       "320x200x256", "ZEB6.DAT"};
const std::vector<std::string> kClosing = {"ZEB3.DAT", "-SUPPRESS",   "-Q",
                                           "-M",       "320x200x256", "ZEB5.DAT"};

// The script picks design 1, moves Right to the second section, where Up wraps to its last item,
// and runs that item with Enter. It then leaves with Esc and a key, so the runs are the opening
// picture, the item and the closing picture, in that order.
TEST(PictureLauncher, TheThreeCommandLines) {
    const auto r =
        play(folder(), "key 1;wait 500;key Right;key Up;key Enter;wait 500;key Esc;key x");
    ASSERT_EQ(r.runs.size(), 3u);
    EXPECT_EQ(r.runs[0].file, "ZEB2.DAT");
    EXPECT_EQ(r.runs[0].argv, kOpening);
    EXPECT_EQ(r.runs[1].file, "ZEB3.DAT");
    EXPECT_EQ(r.runs[1].argv, kItem);
    EXPECT_EQ(r.runs[2].argv, kClosing);
    EXPECT_TRUE(r.exited);
}

// After the picture item returns, the main menu is back in mode 64 with the Logos caption on row
// 24. Item 8 is still current, the cursor shape is 0 and the pointer's hide level is balanced back
// to 0.
TEST(PictureLauncher, ThePictureItemRepaintsTheMainMenuAndKeepsPic3) {
    const auto r = play(folder(), "key 1;wait 500;key Right;key Up;key Enter;wait 500");
    EXPECT_EQ(state.pic, 3);
    EXPECT_EQ(r.mode, 64);
    EXPECT_EQ(text(r, 24, 12, 16), "Logos");
    EXPECT_EQ(state.currentselect, 8);
    EXPECT_EQ(dos::machine().cursor_shape, 0);
    EXPECT_EQ(dos::machine().mouse.hide_level, 0);
}

TEST(PictureLauncher, AProgramThatCannotStartIsReportedAndTheReaderGoesOn) {
    // The "child -1" step stands for the next program failing to start, so Enter brings up the
    // error screen instead of a run.
    auto r = play(folder(), "key 1;wait 500;key Right;key Up;child -1;key Enter;wait 500");
    EXPECT_EQ(text(r, 1, 1, 7), "ERROR: ");
    EXPECT_EQ(text(r, 1, 8, 65), "ZEB2.DAT or ZEB3.DAT does not exist, or not enough memory!");
    // The messages stand over the picture: compare only their own cells.
    const std::string free_line = text(r, 2, 1, 40);
    EXPECT_EQ(free_line.rfind("Free Memory: ", 0), 0u) << free_line;
    EXPECT_NE(free_line.find(" bytes free"), std::string::npos);
    // Offset 13 is the length of "Free Memory: ", so the figure runs from there to the next space.
    // For example, "Free Memory: 12345 bytes free" gives "12345", and the near-memory line must
    // report that same figure.
    const std::string figure = free_line.substr(13, free_line.find(' ', 13) - 13);
    const std::string near_line = "Free Near Memory: " + figure + " bytes free";
    EXPECT_EQ(text(r, 3, 1, static_cast<int>(near_line.size())), near_line);
    EXPECT_EQ(text(r, 4, 1, 25), "press any key to continue");
    // It waits for one key, then the main menu comes back.
    r = play(folder(),
             "key 1;wait 500;key Right;key Up;child -1;key Enter;wait 500;key x;wait 500");
    EXPECT_EQ(text(r, 24, 12, 16), "Logos");
    EXPECT_NE(text(r, 1, 1, 7), "ERROR: ");

    // A child that ran and failed is no start failure.
    r = play(folder(), "key 1;wait 500;key Right;key Up;child 3;key Enter;wait 500");
    EXPECT_NE(text(r, 1, 1, 7), "ERROR: ");
}

TEST(PictureLauncher, TheOpeningPictureMayFailToo) {
    // With "child -1" placed before the first key, the very first run fails, which is the opening
    // picture. After one more key the reader goes on into the main menu.
    const auto r = play(folder(), "child -1;key 1;wait 500");
    EXPECT_EQ(text(r, 4, 1, 25), "press any key to continue");
    EXPECT_EQ(r.mode, 64) << "over the chooser's screen";
    const auto on = play(folder(), "child -1;key 1;wait 500;key x;wait 500");
    EXPECT_EQ(state.GoMag, 1);
    EXPECT_EQ(text(on, 24, 2, 8), "Credits");
}

TEST(PictureLauncher, ThePointerComesBackWhereItWas) {
    // On the item's row: driver position (312, 352). The run resets the driver.
    play(folder(), "key 1;wait 500;key Right;key Up;wait 200;move 40 45;wait 200;key Enter;"
                   "wait 500");
    // Cell (40, 45), counted from 1, is driver pixel (39 × 8, 44 × 8) = (312, 352). The vertical
    // limits of 8 and 376 must also be set again after the run.
    EXPECT_EQ(dos::machine().mouse.x, 39 * 8);
    EXPECT_EQ(dos::machine().mouse.y, 44 * 8);
    EXPECT_EQ(dos::machine().mouse.min_y, 8);
    EXPECT_EQ(dos::machine().mouse.max_y, 376);
}

} // namespace
