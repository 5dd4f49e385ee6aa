#include "menu/menu.h"

#include <cstring>

#include "program/state.h"
#include "display/pictures.h"
#include "display/textscreen.h"
#include "platform/dos.h"
#include "pointer/mouse.h"

namespace {

int caption_length(int s, int t) {
    return static_cast<int>(std::strlen(SELStrings[s - 1][t - 1]));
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
    switch (state.whichmenu) {
    case 1: Menu1(); break;
    case 2: Menu2(); break;
    case 3: Menu3(); break;
    case 4: Menu4(); break;
    case 5: Menu5(); break;
    case 6: Menu6(); break;
    case 7: Menu7(); break;
    case 8: Menu8(); break;
    default: break; // no design chosen: draw over whatever the screen holds
    }
    ShowMouse();
    DrawToolBar();
    DrawMenu();
}
