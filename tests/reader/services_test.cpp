// The pointer interface over the driver, and the text-screen services.
#include <gtest/gtest.h>

#include "program/state.h"
#include "display/textscreen.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "pointer/mouse.h"

namespace {

// Each test starts from a reset machine and a reset program state, so the mouse flag, video mode,
// colours and window that one test sets never reach the next.
class ServicesTest : public testing::Test {
  protected:
    void SetUp() override {
        dos::reset_machine();
        reset_state();
    }
};

// InitMouse gives 0 when no driver is present, and every later call checks that value in
// state.Mouse; the 7, 8 and 9 set beforehand show that neither status call writes its outputs.
TEST_F(ServicesTest, WithoutADriverEveryOperationIsInert) {
    dos::set_mouse_installed(false);
    state.Mouse = static_cast<int16_t>(InitMouse());
    EXPECT_EQ(state.Mouse, 0);
    int16_t x = 7, y = 8, b = 9;
    GetTextMouseStatus(&x, &y, &b);
    GetMouseStatus(&x, &y, &b);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(b, 9);
    // With the flag at 0 not even an installed driver is called.
    dos::set_mouse_installed(true);
    ShowMouse();
    SetMousePosition(100, 100);
    GetMouseStatus(&x, &y, &b);
    EXPECT_EQ(x, 7);
    // A hide_level left at -1 shows that ShowMouse never reached the driver; in the next test one
    // show after a reset brings it to 0.
    EXPECT_EQ(dos::machine().mouse.hide_level, -1);
}

// In mode 64 a cell is 8 by 8 driver units, so column = x/8 + 1 and row = y/8 + 1. For example (8,
// 16) is cell (2, 3), and (639, 399) gives 79 + 1 = 80 and 49 + 1 = 50. GetMouseStatus returns the
// units unconverted.
TEST_F(ServicesTest, TextStatusConvertsDriverUnitsToCells) {
    dos::set_mouse_installed(true);
    dos::textmode(64);
    state.Mouse = static_cast<int16_t>(InitMouse());
    ASSERT_EQ(state.Mouse, 1);
    const struct {
        int px, py, col, row;
    } cases[] = {{0, 0, 1, 1}, {7, 7, 1, 1}, {8, 16, 2, 3}, {632, 392, 80, 50}, {639, 399, 80, 50}};
    for (const auto& c : cases) {
        SetMousePosition(static_cast<int16_t>(c.px), static_cast<int16_t>(c.py));
        int16_t x = 0, y = 0, b = 0;
        GetTextMouseStatus(&x, &y, &b);
        EXPECT_EQ(x, c.col) << c.px;
        EXPECT_EQ(y, c.row) << c.py;
        GetMouseStatus(&x, &y, &b);
        EXPECT_EQ(x, c.px);
        EXPECT_EQ(y, c.py);
    }
}

// Visible means hide_level is exactly 0. A second show while visible leaves it there, so one hide
// hides the pointer again, and InitMouse drops the two hides before it, so a single show is
// enough.
TEST_F(ServicesTest, HideAndShowNestAndAResetHides) {
    dos::set_mouse_installed(true);
    state.Mouse = static_cast<int16_t>(InitMouse());
    const auto visible = [] { return dos::machine().mouse.hide_level == 0; };
    EXPECT_FALSE(visible()) << "a reset leaves the pointer hidden";
    ShowMouse();
    EXPECT_TRUE(visible());
    HideMouse();
    ShowMouse();
    ShowMouse();
    EXPECT_TRUE(visible()) << "a show while visible changes nothing";
    HideMouse();
    EXPECT_FALSE(visible());
    ShowMouse();
    HideMouse();
    HideMouse();
    InitMouse();
    ShowMouse();
    EXPECT_TRUE(visible()) << "one show after a reset, whatever came before";
}

// A position outside the limits is clamped: 399 becomes 376, which is row 376/8 + 1 = 48, and 0
// becomes 8, which is row 2.
TEST_F(ServicesTest, VerticalLimitsHoldThePointer) {
    dos::set_mouse_installed(true);
    dos::textmode(64);
    state.Mouse = static_cast<int16_t>(InitMouse());
    SetMouseMinMaxY(8, 376);
    SetMousePosition(300, 399);
    int16_t x = 0, y = 0, b = 0;
    GetTextMouseStatus(&x, &y, &b);
    EXPECT_EQ(y, 48);
    SetMousePosition(300, 0);
    GetTextMouseStatus(&x, &y, &b);
    EXPECT_EQ(y, 2);
}

// Cell 80 is column 1 of row 2 on the 80-column screen, and masking with 0xFF keeps a cell's
// character byte.
TEST_F(ServicesTest, MickeyRatioOutOfRangeIsReportedOnStandardOutput) {
    dos::set_mouse_installed(true);
    state.Mouse = static_cast<int16_t>(InitMouse());
    dos::textmode(3);
    SetMouseMickeyRatio(-1, 8);
    // "\n" goes out as CR LF: the message stands on row 2 from column 1.
    const std::string expect = "SetMouseMickeyRatio Error : X value out of range";
    for (size_t i = 0; i < expect.size(); ++i)
        EXPECT_EQ(dos::peek_cell(80 + static_cast<int>(i)) & 0xFF, static_cast<uint8_t>(expect[i]));
}

// Each pass first leaves yellow on blue and a window at (10, 10). After the switch, gotoxy(1, 1)
// must land on cell 0, where 0x0741 is attribute 0x07 in the high byte and 'A' in the low byte.
TEST_F(ServicesTest, ModeSwitchesResetColoursAndWindow) {
    for (int which = 0; which < 2; ++which) {
        dos::textcolor(14);
        dos::textbackground(1);
        dos::window(10, 10, 20, 20);
        which == 0 ? LowRes() : HighRes();
        EXPECT_EQ(dos::machine().mode, which == 0 ? 3 : 64);
        dos::gotoxy(1, 1);
        dos::cprintf("A");
        EXPECT_EQ(dos::peek_cell(0), 0x0741) << "normal colours, whole-screen window";
    }
}

// The escape sequence sets the interpreter's attribute and textcolor sets the console's, and
// NormalText must return both to 0x07.
TEST_F(ServicesTest, NormalTextResetsTheInterpreterAndTheConsole) {
    dos::printf("%c[1;31;44m", 27);
    dos::textcolor(14);
    NormalText();
    EXPECT_EQ(dos::machine().ansi.attr, 0x07);
    EXPECT_EQ(dos::machine().attr, 0x07);
}

TEST_F(ServicesTest, DosOffSlidesTheScreenAwayAndDosOnBringsItBack) {
    LowRes();
    dos::cprintf("first row\r\nsecond row\r\nthird");
    uint16_t before[2000];
    for (int i = 0; i < 2000; ++i)
        before[i] = dos::peek_cell(i);
    DosOff();
    // "third" is five characters, so the cursor stood at column 6 of row 3 when DosOff saved it.
    EXPECT_EQ(state.dosx, 6);
    EXPECT_EQ(state.dosy, 3);
    for (int i = 0; i < 3 * 80; ++i)
        EXPECT_EQ(dos::peek_cell(i) & 0xFF, ' ') << i;
    DosOn();
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(dos::peek_cell(i), before[i]) << i;
    EXPECT_EQ(dos::wherex(), 6);
    EXPECT_EQ(dos::wherey(), 3);
    EXPECT_EQ(dos::machine().cursor_shape, 2);
    QuitMenu();
    EXPECT_EQ(state.done, 1);
}

} // namespace
