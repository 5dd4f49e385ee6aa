#include "menu/menu.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "program/state.h"
#include "display/pictures.h"
#include "display/textscreen.h"
#include "menu/designs.h"
#include "platform/dos.h"
#include "pointer/mouse.h"

namespace {

int caption_length(int s, int t) {
    return static_cast<int>(std::strlen(SELStrings[s - 1][t - 1]));
}

// Every pull-down box of every design lies below the toolbar row, on the screen, with
// the spare row DrawMenu's frame needs below it: the blank part of the design's
// picture, so that EraseMenu gives back what the picture shows there.
constexpr bool boxes_fit() {
    for (const DesignSettings& d : kDesignSettings)
        for (int s = 0; s < kSections; ++s) {
            int longest = 0;
            for (int t = 0; t < NumSelect[s]; ++t) {
                const int length = static_cast<int>(std::string_view(SELStrings[s][t]).size());
                longest = length > longest ? length : longest;
            }
            const int half = longest / 2, height = NumSelect[s] - 1;
            if (d.centerx - half - 2 < 1 || d.centerx + half + 2 > 80 ||
                d.centery - height - 2 <= d.tblocy || d.centery + height + 2 > 49)
                return false;
        }
    return true;
}
static_assert(boxes_fit(), "a pull-down box runs over the toolbar or off the screen");

// A terminal smaller than the screen keeps the toolbar and the open box in view, and
// at least the current item's caption and the current section's.
void keep_box_in_view() {
    const int caption_left = TBLOCX[state.currentmenu - 1];
    const int caption_right =
        caption_left + static_cast<int>(std::strlen(TBStrings[state.currentmenu - 1])) - 1;
    const int item_row = state.y1 + 2 * state.currentselect;
    const int item_length = caption_length(state.currentmenu, state.currentselect);
    const int item_left = state.CENTERX - item_length / 2;
    dos::ViewFocus focus;
    focus.area = {std::min<int>(state.x1, 2), state.TBLOCY, std::max<int>(state.x2, 78), state.y2};
    focus.spot = {std::min(item_left, caption_left), item_row - 1,
                  std::max(item_left + item_length - 1, caption_right), item_row + 1};
    dos::set_view_focus(focus);
}

} // namespace

void DrawToolBar() {
    HideMouse();
    for (int i = 1; i <= kSections; ++i) {
        dos::gotoxy(TBLOCX[i - 1], state.TBLOCY);
        if (i == state.currentmenu) {
            dos::textcolor(state.TBHighF);
            dos::textbackground(state.TBHighB);
        } else {
            dos::textcolor(state.TBNormF);
            dos::textbackground(state.TBNormB);
        }
        dos::cprintf("%s", TBStrings[i - 1]);
    }
    NormalText();
    ShowMouse();
}

void DrawMenuSelects() {
    keep_box_in_view();
    HideMouse();
    int row = state.y1 + 2;
    for (int k = 1; k <= NumSelect[state.currentmenu - 1]; ++k) {
        int n = caption_length(state.currentmenu, k);
        if (k == state.currentselect) {
            dos::textcolor(state.SELHighF);
            dos::textbackground(state.SELHighB);
        } else {
            dos::textcolor(state.SELNorm);
            dos::textbackground(7);
        }
        dos::gotoxy(state.CENTERX - n / 2, row);
        dos::cprintf("%s", SELStrings[state.currentmenu - 1][k - 1]);
        row += 2;
    }
    ShowMouse();
}

void PopUp() {
    dos::textbackground(7);
    HideMouse();
    int a1 = state.CENTERX - 1, a2 = state.CENTERX + 1;
    int b1 = state.CENTERY - 1, b2 = state.CENTERY + 1;
    bool at_limits;
    do {
        dos::window(a1 + 1, b1 + 1, a2 - 1, b2 - 1);
        dos::clrscr();
        if (a1 > state.x1 + 1) --a1;
        if (b1 > state.y1 + 1) --b1;
        if (a2 < state.x2 - 1) ++a2;
        if (b2 < state.y2 - 1) ++b2;
        dos::delay(8);
        at_limits =
            a1 <= state.x1 + 1 && b1 <= state.y1 + 1 && a2 >= state.x2 - 1 && b2 >= state.y2 - 1;
    } while (!at_limits);
    dos::window(1, 1, 80, 50);
    ShowMouse();
}

void DrawMenu() {
    const int s = state.currentmenu;
    int length = 0;
    for (int t = 1; t <= NumSelect[s - 1]; ++t)
        if (caption_length(s, t) > length) length = caption_length(s, t);
    length /= 2;
    const int height = NumSelect[s - 1] - 1;

    state.x1 = static_cast<int16_t>(state.CENTERX - length - 2);
    state.x2 = static_cast<int16_t>(state.CENTERX + length + 2);
    state.y1 = static_cast<int16_t>(state.CENTERY - height - 2);
    state.y2 = static_cast<int16_t>(state.CENTERY + height + 2);
    keep_box_in_view();

    PopUp();
    HideMouse();

    // The light grey panel.
    dos::window(state.x1 + 1, state.y1 + 1, state.x2 - 1, state.y2 - 1);
    dos::textbackground(7);
    dos::clrscr();

    // The frame, in a window one row taller than the box so that writing the
    // bottom-right cell leaves the cursor in the spare row instead of scrolling.
    dos::window(state.x1, state.y1, state.x2, state.y2 + 1);
    const int right = state.x2 - state.x1 + 1;
    const int bottom = state.y2 - state.y1 + 1;
    for (int row = 2; row <= bottom - 1; ++row) {
        dos::textcolor(15);
        dos::gotoxy(1, row);
        dos::cprintf("%c", 221);
        dos::textcolor(8);
        dos::gotoxy(right, row);
        dos::cprintf("%c", 222);
    }
    dos::textbackground(0);
    for (int col = 1; col <= right; ++col) {
        dos::textcolor(15);
        dos::gotoxy(col, 1);
        dos::cprintf("%c", 220);
        dos::textcolor(8);
        dos::gotoxy(col, bottom);
        dos::cprintf("%c", 223);
    }
    dos::window(1, 1, 80, 50);
    ShowMouse();
    DrawMenuSelects();
}

void EraseMenu() {
    HideMouse();
    NormalText();
    dos::window(state.x1, state.y1, state.x2, state.y2);
    dos::clrscr();
    dos::window(1, 1, 80, 50);
    ShowMouse();
    dos::delay(150);
}

void DrawMainMenu() {
    HideMouse();
    // No design chosen: draw over whatever the screen holds.
    if (state.whichmenu >= 1 && state.whichmenu <= kDesignCount)
        kDesignPictures[state.whichmenu - 1]();
    ShowMouse();
    DrawToolBar();
    DrawMenu();
}
