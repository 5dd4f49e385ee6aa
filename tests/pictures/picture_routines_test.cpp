// Each picture routine switches the mode, clears and copies its table to the top of
// video memory, whatever mode, window and colours it finds, and leaves the mouse alone.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/pictures/pictures.h"

using namespace picture_tables;

namespace {

class PictureRoutineTest : public testing::Test {
  protected:
    void SetUp() override { dos::reset_machine(); }
};

// Leaves the console in the other mode with a narrow window, odd colours, the cursor
// away from home and every cell of video memory dirty.
void disturb(int other_mode) {
    dos::textmode(other_mode);
    dos::window(5, 5, 20, 10);
    dos::textcolor(14);
    dos::textbackground(4);
    dos::gotoxy(3, 3);
    for (int i = 0; i < kRows * kCols; ++i)
        dos::poke_cell(i, 0x4E58);
}

TEST_F(PictureRoutineTest, SwitchesModeAndCopiesTheShownRows) {
    for (const Entry& e : kAll) {
        dos::reset_machine();
        const uint8_t normal = dos::machine().normal_attr;
        disturb(e.mode == 64 ? 3 : 64);
        e.routine();

        const dos::Machine& m = dos::machine();
        EXPECT_EQ(m.mode, e.mode) << e.name;
        EXPECT_EQ(m.rows, e.shown_rows) << e.name;
        EXPECT_EQ(m.win_left, 1) << e.name;
        EXPECT_EQ(m.win_top, 1) << e.name;
        EXPECT_EQ(m.win_right, 80) << e.name;
        EXPECT_EQ(m.win_bottom, e.shown_rows) << e.name;
        EXPECT_EQ(m.attr, normal) << e.name;
        EXPECT_EQ(m.cursor_x, 0) << e.name;
        EXPECT_EQ(m.cursor_y, 0) << e.name;
        for (int i = 0; i < e.shown_rows * kCols; ++i)
            ASSERT_EQ(dos::peek_cell(i), e.cells[i])
                << e.name << " row " << i / kCols + 1 << " column " << i % kCols + 1;
    }
}

TEST_F(PictureRoutineTest, LeavesThePointerAsItWas) {
    dos::set_mouse_installed(true);
    dos::machine().mouse.hide_level = -2;
    dos::machine().mouse.x = 200;
    dos::machine().mouse.y = 96;
    for (const Entry& e : kAll) {
        e.routine();
        EXPECT_EQ(dos::machine().mouse.hide_level, -2) << e.name;
        EXPECT_EQ(dos::machine().mouse.x, 200) << e.name;
        EXPECT_EQ(dos::machine().mouse.y, 96) << e.name;
    }
}

TEST_F(PictureRoutineTest, DesignBackgroundLeavesToolbarAndBoxRowsBlankOnScreen) {
    Menu1();
    dos::window(16, 28, 64, 46);
    dos::clrscr(); // what erasing the widest pull-down does
    dos::window(1, 1, 80, 50);
    for (int i = 23 * kCols; i < 50 * kCols; ++i)
        ASSERT_TRUE(blank(dos::peek_cell(i))) << "row " << i / kCols + 1;
}

} // namespace
