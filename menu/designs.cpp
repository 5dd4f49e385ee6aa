#include "menu/designs.h"

#include "program/state.h"
#include "display/pictures.h"
#include "menu/menu.h"
#include "platform/bios_keys.h"
#include "platform/dos.h"
#include "pointer/mouse.h"

const char* const kDesignLines[kDesignCount] = {
    "(1)  Midnight Circuit - Vexkirra [UMBRA]   (1)",
    "(2)      Deep Water - Ophidia [UMBRA]      (2)",
    "(3)   Blue Cathedral - Cobaltine [FLUX]    (3)",
    "(4)     Violet Hours - Mothwing [FLUX]     (4)",
    "(5)     Cyan Drift - Lumen Drift [HLC]     (5)",
    "(6) Greyscale Rhapsody - Saltmarrow [HLC]  (6)",
    "(7)   Green Phosphor - Quillfire [UMBRA]   (7)",
    "(8)   Silver Screen - Tidewhisper [NCX]    (8)",
};

namespace {

struct Design {
    int16_t centerx, centery, tblocy, tbnormf, tbhighf, tbnormb, tbhighb, selnorm, selhighf;
};

const Design kDesigns[8] = {
    {40, 37, 24, 9, 15, 0, 0, 0, 11}, {40, 37, 24, 1, 9, 0, 0, 0, 11},
    {40, 37, 24, 1, 9, 0, 0, 0, 11},  {40, 37, 24, 5, 13, 0, 0, 5, 15},
    {40, 37, 24, 3, 11, 0, 0, 0, 15}, {40, 37, 24, 7, 15, 0, 0, 0, 15},
    {40, 37, 24, 2, 10, 0, 0, 0, 15}, {40, 37, 24, 7, 15, 0, 0, 0, 15},
};

// Stores design n's settings and makes it current; repaints at once once the main
// menu is up.
void go_menu(int n) {
    const Design& d = kDesigns[n - 1];
    state.CENTERX = d.centerx;
    state.CENTERY = d.centery;
    state.TBLOCY = d.tblocy;
    state.TBNormF = d.tbnormf;
    state.TBHighF = d.tbhighf;
    state.TBNormB = d.tbnormb;
    state.TBHighB = d.tbhighb;
    state.SELNorm = d.selnorm;
    state.SELHighF = d.selhighf;
    state.whichmenu = static_cast<int16_t>(n);
    if (state.GoMag == 1) DrawMainMenu();
}

void draw_legend() {
    dos::textcolor(7);
    dos::gotoxy(15, 45);
    dos::cprintf("ESC   Quit     #   Choice     Use Arrows or Enter #");
    dos::textcolor(15);
    dos::gotoxy(19, 45);
    dos::cprintf("%c", 250);
    dos::gotoxy(27, 45);
    dos::cprintf("%c", 254);
    dos::gotoxy(32, 45);
    dos::cprintf("%c", 250);
    dos::gotoxy(42, 45);
    dos::cprintf("%c", 254);
}

void draw_design_lines() {
    for (int k = 1; k <= 8; ++k) {
        dos::gotoxy(18, 25 + 2 * k);
        if (k == state.Select) {
            dos::textcolor(15);
            dos::textbackground(4);
        } else {
            dos::textcolor(7);
            dos::textbackground(0);
        }
        dos::cprintf("%s", kDesignLines[k - 1]);
    }
}

// The design line under a pointer cell, 1 to 8, or 0 for none.
int line_at(int col, int row) {
    if (col < 18 || col > 63 || row < 27 || row > 41 || row % 2 == 0) return 0;
    return (row - 25) / 2;
}

bool accepted(int key) {
    return (key >= '1' && key <= '8') || key == bios::kScanUp || key == bios::kScanDown ||
           key == bios::kCharEscape || key == bios::kCharEnter;
}

} // namespace

void GoMenu1() {
    go_menu(1);
}
void GoMenu2() {
    go_menu(2);
}
void GoMenu3() {
    go_menu(3);
}
void GoMenu4() {
    go_menu(4);
}
void GoMenu5() {
    go_menu(5);
}
void GoMenu6() {
    go_menu(6);
}
void GoMenu7() {
    go_menu(7);
}
void GoMenu8() {
    go_menu(8);
}

// The chooser also takes the mouse, the way the main menu does (an addition: the PC's
// chooser had keys only): a pointer that moves onto a design line highlights it, a click
// on a line chooses that design, as Enter does. The keys work exactly as without it.
void OpenSelect() {
    OpenMenu();
    draw_legend();
    state.Mouse = static_cast<int16_t>(InitMouse());
    int16_t mx = 0, my = 0, button = 0;
    GetTextMouseStatus(&mx, &my, &button);
    int16_t oldmx = mx, oldmy = my;
    do {
        draw_design_lines();
        dos::_setcursortype(0);
        // Single bytes: an arrow key's 0 prefix is dropped and its second byte acts.
        int key = 0, pointed = 0;
        for (;;) {
            GetTextMouseStatus(&mx, &my, &button);
            const bool move = mx != oldmx || my != oldmy || button != 0;
            if (move) {
                oldmx = mx;
                oldmy = my;
            }
            pointed = line_at(mx, my);
            if (pointed != 0 && (button != 0 || (move && pointed != state.Select))) break;
            pointed = 0;
            if (dos::kbhit()) {
                key = dos::getch();
                if (accepted(key)) break;
            }
        }

        if (pointed != 0) {
            state.Select = static_cast<int16_t>(pointed);
            if (button != 0) {
                state.whichmenu = state.Select;
                go_menu(state.Select);
            }
        } else if (key >= '1' && key <= '8') {
            go_menu(key - '0');
        } else if (key == bios::kScanUp) {
            state.Select = static_cast<int16_t>(state.Select == 1 ? 8 : state.Select - 1);
        } else if (key == bios::kScanDown) {
            state.Select = static_cast<int16_t>(state.Select == 8 ? 1 : state.Select + 1);
        } else if (key == bios::kCharEscape) {
            state.whichmenu = -1;
        } else if (key == bios::kCharEnter) {
            state.whichmenu = state.Select;
            go_menu(state.Select);
        }
    } while (state.whichmenu == 0);
    dos::textbackground(0);
}
