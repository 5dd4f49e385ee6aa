/*
 * Shows one article on the low-resolution text screen and scrolls it until the reader leaves.
 * ShowArticle loads the current item's record, then polls the pointer, the wheel and the keyboard
 * in one loop; the right button, a leave key or the footer's ESC area ends it. Scrolling moves
 * state.currentline, the line on the bottom row of a 17-line window. Every scroll that stays in
 * range recomputes state.percent and repaints the position and the text.
 */
#include <algorithm>

#include "program/state.h"
#include "display/pictures.h"
#include "display/textscreen.h"
#include "menu/menu.h"
#include "platform/bios_keys.h"
#include "platform/dos.h"
#include "pointer/mouse.h"
#include "reader/article.h"

namespace {

constexpr int kWindowLines = 17;
// A page keeps one line of the old window in view.
constexpr int kPageStep = kWindowLines - 1;
constexpr int kTextTopRow = 5;

void apply_percent_rule() {
    if (state.lastline > kWindowLines && state.currentline == kWindowLines)
        state.percent = 0;
    else
        state.percent = 100 * static_cast<int32_t>(state.currentline) / state.lastline;
}

void redraw() {
    HideMouse();
    apply_percent_rule();
    DrawPercent();
    DrawText();
    ShowMouse();
}

void set_line(int line) {
    state.currentline = static_cast<int16_t>(line);
}

void line_up() {
    set_line(state.currentline - 1);
    if (state.currentline < kWindowLines)
        set_line(kWindowLines);
    else
        redraw();
}

// A step past lastline is taken back without a repaint.
void line_down() {
    set_line(state.currentline + 1);
    if (state.currentline > state.lastline)
        set_line(state.lastline);
    else
        redraw();
}

void page_up() {
    if (state.currentline <= kWindowLines) return;
    set_line(std::max(state.currentline - kPageStep, kWindowLines));
    redraw();
}

void page_down() {
    if (state.currentline >= state.lastline) return;
    set_line(std::min(state.currentline + kPageStep, static_cast<int>(state.lastline)));
    redraw();
}

void top() {
    if (state.currentline <= kWindowLines) return;
    set_line(kWindowLines);
    redraw();
}

void bottom() {
    if (state.currentline >= state.lastline) return;
    set_line(state.lastline);
    redraw();
}

int thumb_row() {
    // Row 1 for 0 to 99 percent, row 2 only at 100.
    return static_cast<int>(state.percent * 1 / 100 + 1);
}

// A click on column 80, row 2: page down while the thumb is in row 1; once the end
// is reached, hold until the button changes or the pointer leaves rows 1 to 2.
void thumb_click(int16_t* mx, int16_t* my, int16_t* button) {
    if (thumb_row() == 1) {
        HideMouse();
        if (state.currentline < state.lastline) {
            set_line(std::min(state.currentline + kPageStep, static_cast<int>(state.lastline)));
            apply_percent_rule();
            DrawPercent();
            DrawText();
        }
        ShowMouse();
        dos::delay(100);
    } else if (state.lastline > kWindowLines) {
        const int16_t oldbutton = *button;
        // Holds while the button and row stay the same; the main loop then sees the new state.
        do {
            GetTextMouseStatus(mx, my, button);
        } while (*button == oldbutton && *my >= 1 && *my <= 2);
    }
}

// Draws one field (author or title) on row `row`, one positioned character at a time.
void draw_field(const char (&field)[kFieldLen], int row) {
    for (int i = 0; i < kFieldLen; ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        // Lower-case letters in colour 5, all else in 13, across columns 32 to 62.
        dos::textcolor(c >= 'a' && c <= 'z' ? 5 : 13);
        dos::gotoxy(32 + i, row);
        dos::cprintf("%c", c);
    }
}

void leave_viewer() {
    HideMouse();
    HighRes();
    // Puts back the high-resolution screen and the pointer rows 8 to 376 that ShowArticle narrowed
    // to 8 to 184.
    SetMouseMinMaxY(8, 376);
    dos::clrscr();
    DrawMainMenu();
    ShowMouse();
}

} // namespace

void DrawText() {
    dos::textcolor(15);
    dos::textbackground(0);
    const int first = std::max(state.currentline - kPageStep, 1);
    for (int line = first; line <= state.currentline; ++line) {
        const int row = kTextTopRow + (line - first);
        // All 80 cells of the line, white on black (0x0F), written straight to screen offset (row
        // - 1) * 80 + column.
        for (int c = 0; c < 80; ++c) {
            const auto ch = static_cast<unsigned char>(state.Buffer[line - 1][c]);
            dos::poke_cell((row - 1) * 80 + c, static_cast<uint16_t>(0x0F00 | ch));
        }
    }
}

void DrawPercent() {
    dos::textcolor(0);
    dos::textbackground(0);
    const int thumb = thumb_row();
    for (int row = 1; row <= 2; ++row) {
        dos::gotoxy(80, row);
        dos::cprintf("%c", row == thumb ? 0xDB : ' ');
    }
    dos::textcolor(15);
    dos::textbackground(0);
    dos::gotoxy(70, 3);
    dos::cprintf("%3d", static_cast<int>(state.percent));
}

void ShowArticle() {
    int leave = 0;
    HideMouse();
    LowRes();
    dos::clrscr();
    NormalText();
    ShowReader();
    // A terminal smaller than the screen keeps the frame in view where it fits, else at
    // least the text and the footer's buttons (ESC, UP, DOWN); the wheel scrolls the text.
    dos::ViewFocus focus;
    focus.area = {1, 1, 80, 23};
    focus.spot = {2, 5, 59, 23};
    focus.wheel_used = true;
    dos::set_view_focus(focus);
    SetMouseMinMaxY(8, 184);
    SetMousePosition(80, 80);
    ShowMouse();

    state.article = item_number(state.currentmenu, state.currentselect);
    if (ReadInArticle() < 0) {
        // ReadInArticle has already redrawn the main menu and shown the error; only the pointer
        // range remains to restore.
        SetMouseMinMaxY(8, 376);
        return;
    }
    set_line(std::min(kWindowLines, static_cast<int>(state.lastline)));
    apply_percent_rule();

    HideMouse();
    dos::textbackground(0);
    draw_field(state.Title, 3);
    draw_field(state.Author, 2);
    DrawPercent();
    DrawText();
    ShowMouse();

    int16_t mx = 0, my = 0, button = 0;
    take_mouse_wheel(); // notches turned before the article opened are not for it
    for (;;) {
        GetTextMouseStatus(&mx, &my, &button);
        // The wheel scrolls a line a notch: an addition, the PC's mouse had no wheel.
        for (int n = take_mouse_wheel(); n != 0; n += n > 0 ? -1 : 1) {
            // Each pass moves n a notch toward zero, a line a notch; e.g. -3 scrolls up three
            // lines.
            if (n > 0)
                line_down();
            else
                line_up();
        }
        // Any press but the right button alone; the right button leaves at the end of the pass.
        if (button != 0 && button != 2) {
            // Footer row 23: columns 52-53 scroll up, 55-58 down, 38-40 leave.
            if (my == 23) {
                if (mx == 52 || mx == 53)
                    line_up();
                else if (mx >= 55 && mx <= 58)
                    line_down();
                else if (mx >= 38 && mx <= 40)
                    leave = 1;
            }
            if (mx == 80) {
                if (my == 3)
                    line_down();
                else if (my == 2)
                    thumb_click(&mx, &my, &button);
            }
        }
        if (dos::kbhit()) {
            const int key = dos::getch();
            if (key == bios::kCharEscape || key == bios::kCharEnter || key == bios::kCharSpace ||
                key == bios::kCharCtrlL) {
                leave = 1;
            } else if (key == 0) {
                // After a 0 byte this second read gives the extended key's scan code.
                switch (dos::getch()) {
                case bios::kScanUp: line_up(); break;
                case bios::kScanDown: line_down(); break;
                case bios::kScanPgUp: page_up(); break;
                case bios::kScanPgDn: page_down(); break;
                case bios::kScanHome: top(); break;
                case bios::kScanEnd: bottom(); break;
                default: break;
                }
            }
        }
        if (leave || button == 2) break;
    }
    leave_viewer();
}
