// The INT 33h mouse driver model.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/pointer_view.h"

namespace {

// Puts the function number in AX and the arguments in BX, CX and DX, runs the driver, and returns
// the registers as the driver left them, so every result is read from the returned copy.
dos::Regs call(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    dos::Regs r;
    r.ax = function;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    dos::int33(r);
    return r;
}

// Position and buttons as function 3 reports them, as "x,y,buttons".
std::string status() {
    // CX and DX are cast to int16_t so that a negative coordinate would print with its sign, while
    // BX prints as the unsigned button mask. Right after a reset in mode 64 this gives
    // "320,200,0".
    dos::Regs r = call(3);
    return std::to_string(static_cast<int16_t>(r.cx)) + "," +
           std::to_string(static_cast<int16_t>(r.dx)) + "," + std::to_string(r.bx);
}

class MouseTest : public testing::Test {
  protected:
    // Detaching the host keeps these tests from making any host calls, and mode 64 gives the 640
    // by 400 pointer range that most cases below expect.
    void SetUp() override {
        dos::attach_host(nullptr);
        dos::reset_machine();
        dos::set_mouse_installed(true);
        dos::textmode(64);
    }
};

// With the driver uninstalled, every listed function must leave AX to DX as they were. SI and DI
// are loaded too, but only AX to DX are checked.
TEST_F(MouseTest, WithoutADriverNoFunctionChangesTheRegisters) {
    dos::set_mouse_installed(false);
    for (int f : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 33}) {
        SCOPED_TRACE(f);
        dos::Regs r;
        r.ax = static_cast<uint16_t>(f);
        r.bx = 0x1111;
        r.cx = 0x2222;
        r.dx = 0x3333;
        r.si = 0x4444;
        r.di = 0x5555;
        dos::int33(r);
        EXPECT_EQ(r.ax, f);
        EXPECT_EQ(r.bx, 0x1111);
        EXPECT_EQ(r.cx, 0x2222);
        EXPECT_EQ(r.dx, 0x3333);
    }
    EXPECT_EQ(call(0).ax, 0); // the reset finds nobody: AX stays 0
    EXPECT_FALSE(dos::pointer_visible());
}

struct ResetCase {
    int mode;
    int max_y, centre_y;
};

TEST_F(MouseTest, ResetAnswersHidesAndCoversTheWholeScreen) {
    // Mode 3 gives a vertical range of 0 to 199 with the centre at 100, and mode 64 gives 0 to 399
    // with the centre at 200. The horizontal range is 0 to 639 in both modes.
    const ResetCase cases[] = {{3, 199, 100}, {64, 399, 200}};
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.mode);
        dos::textmode(c.mode);
        // Narrow limits and a visible pointer are set first, so the reset below must both widen
        // the range and hide the pointer again.
        call(8, 0, 8, 16); // limits that the reset must undo
        call(1);
        dos::Regs r = call(0);
        EXPECT_EQ(r.ax, 0xFFFF);
        EXPECT_EQ(r.bx, 3);
        const dos::MouseState& ms = dos::machine().mouse;
        EXPECT_EQ(ms.hide_level, -1);
        EXPECT_EQ(ms.min_x, 0);
        EXPECT_EQ(ms.max_x, 639);
        EXPECT_EQ(ms.min_y, 0);
        EXPECT_EQ(ms.max_y, c.max_y);
        EXPECT_EQ(status(), "320," + std::to_string(c.centre_y) + ",0");
        // An input beyond the screen is clamped to the reset's limits, so 639,1000 reads back as
        // 639 and the mode's max_y.
        dos::mouse_input(639, 1000, 0);
        EXPECT_EQ(status(), "639," + std::to_string(c.max_y) + ",0");
    }
}

struct VisibilityCase {
    const char* calls; // R reset, S show, H hide
    bool visible;
};

// Each case starts with R, so the previous case's hide level never carries over. The cases agree
// with a level that hide lowers and show raises but not above 0. For example, RHHSS goes -1, -2,
// -3, -2, -1 and stays hidden, and one more S reaches 0 and shows the pointer.
TEST_F(MouseTest, HideAndShowNestAndResetHides) {
    const VisibilityCase cases[] = {
        {"R", false},    {"RS", true},      {"RSS", true},     {"RSSH", false},
        {"RSHS", true},  {"RHHS", false},   {"RHHSS", false},  {"RHHSSS", true},
        {"RSHSS", true}, {"RSHSSH", false}, {"RSSSSR", false}, {"RHHHHRS", true},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.calls);
        for (const char* p = c.calls; *p; ++p)
            call(*p == 'R' ? 0 : *p == 'S' ? 1 : 2);
        EXPECT_EQ(dos::pointer_visible(), c.visible);
    }
}

struct LimitCase {
    const char* name;
    uint16_t function, cx, dx; // 4 position, 7 horizontal limits, 8 vertical limits
    int start_x, start_y;
    const char* status;
};

// Swapped limits are taken in either order, so 376,8 acts as 8 to 376. A new limit moves the
// pointer into range at once, so y 395 becomes 376. A negative position clamps to 0.
TEST_F(MouseTest, LimitsAndPositionsClamp) {
    const LimitCase cases[] = {
        {"vertical limit pulls the pointer in at once", 8, 8, 376, 100, 395, "100,376,0"},
        {"swapped limits", 8, 376, 8, 100, 2, "100,8,0"},
        {"horizontal limit", 7, 16, 100, 300, 50, "100,50,0"},
        {"position inside", 4, 8, 16, 0, 0, "8,16,0"},
        {"position beyond the screen", 4, 1000, 1000, 0, 0, "639,399,0"},
        {"negative position", 4, static_cast<uint16_t>(-5), static_cast<uint16_t>(-8), 40, 40,
         "0,0,0"},
        {"last cell", 4, 639, 399, 0, 0, "639,399,0"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset before each case puts back the full range, so limits from the previous case do
        // not leak in.
        call(0);
        dos::mouse_input(c.start_x, c.start_y, 0);
        call(c.function, 0, c.cx, c.dx);
        EXPECT_EQ(status(), c.status);
    }
    // Later input stays inside the limits last set.
    call(0);
    call(8, 0, 8, 376);
    // With vertical limits of 8 to 376, the input -50,399 clamps to 0,376, and the button mask
    // passes through unchanged.
    dos::mouse_input(-50, 399, 1);
    EXPECT_EQ(status(), "0,376,1");
    dos::mouse_input(5, 0, 0);
    EXPECT_EQ(status(), "5,8,0");
}

// The four inputs give the left button two presses and two releases, and the right button one
// press and no release.
TEST_F(MouseTest, PressAndReleaseCountersResetWhenRead) {
    call(0);
    dos::mouse_input(10, 20, 1); // left down
    dos::mouse_input(30, 40, 0); // left up
    dos::mouse_input(50, 60, 3); // left and right down
    dos::mouse_input(70, 80, 2); // left up, right still down
    struct InfoCase {
        uint16_t function, button;
        uint16_t ax, bx, cx, dx;
    };
    // AX holds the buttons down now, which is 2 because only the right button is still held. BX is
    // the count since the last read, and CX and DX are where the last event happened. A button
    // with no event reports 0,0.
    const InfoCase cases[] = {
        {5, 0, 2, 2, 50, 60}, // left pressed twice, last at 50,60
        {5, 0, 2, 0, 50, 60}, // read again: count reset
        {6, 0, 2, 2, 70, 80}, // left released twice, last at 70,80
        {5, 1, 2, 1, 50, 60}, // right pressed once
        {6, 1, 2, 0, 0, 0},   // right never released
        {5, 2, 2, 0, 0, 0},   // middle untouched
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << "/" << c.button);
        dos::Regs r = call(c.function, c.button);
        EXPECT_EQ(r.ax, c.ax);
        EXPECT_EQ(r.bx, c.bx);
        EXPECT_EQ(r.cx, c.cx);
        EXPECT_EQ(r.dx, c.dx);
    }
}

TEST_F(MouseTest, StatusReportsButtonsHeldNowNotLatchedClicks) {
    call(0);
    dos::mouse_input(100, 100, 4);
    EXPECT_EQ(status(), "100,100,4");
    dos::mouse_input(100, 100, 0);
    EXPECT_EQ(status(), "100,100,0");
}

// The pointer moves 16 pixels right and 8 pixels down, which gives 16 mickeys on each axis, so the
// default vertical ratio is twice the horizontal one. Function 15 then sets 16 and 8 mickeys per 8
// pixels, so moving back by -16,-8 pixels gives -32,-8. Reading the counters also clears them.
TEST_F(MouseTest, MotionCountersInMickeys) {
    call(0);
    dos::mouse_input(336, 208, 0); // 16 right, 8 down of the centre
    dos::Regs r = call(11);
    EXPECT_EQ(static_cast<int16_t>(r.cx), 16);
    EXPECT_EQ(static_cast<int16_t>(r.dx), 16); // 16 mickeys per 8 pixels down
    r = call(11);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    call(15, 0, 16, 8);
    dos::mouse_input(320, 200, 0);
    r = call(11);
    EXPECT_EQ(static_cast<int16_t>(r.cx), -32);
    EXPECT_EQ(static_cast<int16_t>(r.dx), -8);
}

TEST_F(MouseTest, MotionCountersWrapAsSixteenBitCounters) {
    call(0);
    call(15, 0, 32767, 32767);
    for (int i = 0; i < 1000; ++i) {
        call(4, 0, 0, 0); // placing the pointer is no motion
        dos::mouse_input(639, 0, 0);
    }
    // Each step moves 639 pixels at 32767 mickeys per 8 pixels, which is 639*32767/8 = 2617264
    // mickeys after integer division. The 1000 steps far exceed 16 bits, so only the low 16 bits
    // are compared.
    const long long total = 1000LL * (639 * 32767 / 8);
    EXPECT_EQ(call(11).cx, static_cast<uint16_t>(total));
}

// Function 16 stores its area, as protect_x2 shows, but the pointer stays visible. Functions 9 and
// 33 leave the position and buttons at the reset's centre.
TEST_F(MouseTest, UnusedFunctionsAreAcceptedWithoutEffect) {
    call(0);
    call(1);
    dos::Regs area;
    area.ax = 16;
    area.cx = 0;
    area.dx = 0;
    area.si = 639;
    area.di = 399;
    dos::int33(area);
    call(9, 0xFFFF, 0xFFFF);
    call(33);
    EXPECT_TRUE(dos::pointer_visible());
    EXPECT_EQ(dos::machine().mouse.protect_x2, 639);
    EXPECT_EQ(status(), "320,200,0");
}

TEST_F(MouseTest, PointerIsDrawnOnlyWhileVisibleAndOnTheScreen) {
    call(0);
    call(1);
    dos::mouse_input(639, 399, 0);
    EXPECT_TRUE(dos::pointer_visible());
    // At 8 pixels a cell, pixel 639,399 is column 79 and row 49, the last cell of the 80 by 50
    // screen.
    EXPECT_EQ(dos::pointer_column(), 79);
    EXPECT_EQ(dos::pointer_row(), 49);
    dos::textmode(3); // a 25-row screen leaves row 50 off it
    EXPECT_FALSE(dos::pointer_visible());
    // The pointer is never written into video memory.
    EXPECT_EQ(dos::peek_cell(49 * 80 + 79), 0x0720);
}

struct ViewCase {
    uint16_t cell, shown;
};

// Every case matches the same rule: the character is kept and the new attribute is the old one
// inverted and masked with 0x77. For example, 0x1F inverts to 0xE0, and the mask gives 0x60.
TEST(PointerViewTest, SameCharacterWithColoursInverted) {
    const ViewCase cases[] = {
        {0x0741, 0x7041}, // light grey on black: black on light grey
        {0x1F41, 0x6041}, // white on blue: black on brown, brightness dropped
        {0x8F20, 0x7020}, {0x7000, 0x0700}, {0x4EDB, 0x31DB},
    };
    for (const ViewCase& c : cases)
        EXPECT_EQ(dos::pointer_cell_view(c.cell), c.shown) << c.cell;
}

// The activity counter must rise only when a call changes driver state. Repeating a show, a move
// or a limit with the same values leaves it as it was.
TEST_F(MouseTest, DriverChangesCountAsActivityButReadsDoNot) {
    call(0);
    struct ActivityCase {
        const char* name;
        uint16_t function, cx, dx;
        bool counts;
    };
    const ActivityCase cases[] = {
        {"show", 1, 0, 0, true},
        {"show while visible", 1, 0, 0, false},
        {"hide", 2, 0, 0, true},
        {"status", 3, 0, 0, false},
        {"move", 4, 40, 40, true},
        {"move to the same place", 4, 40, 40, false},
        {"vertical limits", 8, 8, 376, true},
        {"same limits", 8, 8, 376, false},
        {"press info", 5, 0, 0, false},
        {"motion counters", 11, 0, 0, false},
    };
    call(1);
    call(2); // hidden again, so the first show below is a change
    for (const ActivityCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t before = dos::machine().activity;
        call(c.function, 0, c.cx, c.dx);
        EXPECT_EQ(dos::machine().activity != before, c.counts);
    }
}

} // namespace
