/*
 * Runs the start-up design chooser and applies a chosen design. OpenSelect redraws the numbered
 * design lines each pass and polls pointer and keyboard for input that acts; go_menu copies that
 * design's kDesignSettings row into the shared state and sets whichmenu to its number. The chooser
 * repeats while whichmenu is 0, and Esc leaves it at -1.
 */
#include "menu/designs.h"

#include "program/state.h"
#include "display/pictures.h"
#include "menu/menu.h"
#include "platform/bios_keys.h"
#include "platform/dos.h"
#include "pointer/mouse.h"

namespace {

// The chooser takes a design by its digit and writes its lines on rows 27, 29, ...,
// above the key legend on row 45.
static_assert(kDesignCount >= 1 && kDesignCount <= 9, "designs are chosen by one digit");

} // namespace

// n runs from 1 and is not checked; the main menu repaints only when GoMag is 1.
void go_menu(int n) {
    const DesignSettings& d = kDesignSettings[n - 1];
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

namespace {

// The grey line goes down first, then four single cells are rewritten over it in colour 15.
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
    // A terminal smaller than the screen keeps the lines and the legend in view (and
    // the heading above them where it fits), and at least the current line.
    dos::ViewFocus focus;
    focus.area = {15, 27, 65, 45};
    // Line k sits on row 25 + 2k, so Select 3 puts the spot on row 31.
    focus.spot = {18, 25 + 2 * state.Select, 63, 25 + 2 * state.Select};
    dos::set_view_focus(focus);
    for (int k = 1; k <= kDesignCount; ++k) {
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

// The design line under a pointer cell, 1 to kDesignCount, or 0 for none.
int line_at(int col, int row) {
    // Even rows between lines give 0; row 29 gives (29 - 25) / 2 = 2.
    if (col < 18 || col > 63 || row < 27 || row > 25 + 2 * kDesignCount || row % 2 == 0) return 0;
    return (row - 25) / 2;
}

// Only these keys end the wait; others, such as an arrow's 0 prefix, are read and dropped.
bool accepted(int key) {
    return (key >= '1' && key < '1' + kDesignCount) || key == bios::kScanUp ||
           key == bios::kScanDown || key == bios::kCharEscape || key == bios::kCharEnter;
}

} // namespace

void OpenSelect() {
    OpenMenu();
    draw_legend();
    state.Mouse = static_cast<int16_t>(InitMouse());
    int16_t mx = 0, my = 0, button = 0;
    // A pointer already resting on a line at start is not taken as a move onto it.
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
            // A button over a line picks it; movement onto another line only highlights it.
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
        } else if (key >= '1' && key < '1' + kDesignCount) {
            // '3' gives design 3.
            go_menu(key - '0');
        } else if (key == bios::kScanUp) {
            state.Select =
                static_cast<int16_t>(state.Select == 1 ? kDesignCount : state.Select - 1);
        } else if (key == bios::kScanDown) {
            state.Select =
                static_cast<int16_t>(state.Select == kDesignCount ? 1 : state.Select + 1);
        } else if (key == bios::kCharEscape) {
            state.whichmenu = -1;
        } else if (key == bios::kCharEnter) {
            state.whichmenu = state.Select;
            go_menu(state.Select);
        }
    } while (state.whichmenu == 0);
    // Resets the text background to 0, whatever the chooser or the menu drawing left.
    dos::textbackground(0);
}
