#include "viewers/ansi_viewer.h"

#include <cstdio>

#include "program/record.h"
#include "program/state.h"
#include "display/textscreen.h"
#include "menu/menu.h"
#include "platform/dos.h"
#include "pointer/mouse.h"

namespace {

// Sections 1 and 2 play on 80x25, every other section on 80x50.
bool LowResSection() {
    return state.currentmenu == 1 || state.currentmenu == 2;
}

void PutAt(int col, int row, int colour, const char* text) {
    dos::textcolor(colour);
    dos::gotoxy(col, row);
    dos::cprintf("%s", text);
}

void DrawPromptFrame(int row) {
    PutAt(33, row, 15, "O");
    PutAt(47, row, 15, "O");
    PutAt(32, row, 7, "o");
    PutAt(48, row, 7, "o");
    PutAt(31, row, 8, ".");
    PutAt(49, row, 8, ".");
}

} // namespace

int16_t ShowAscii() {
    dos::textbackground(0);
    dos::clrscr();
    if (LowResSection())
        LowRes();
    else
        HighRes();
    HideMouse();

    if (!seek_record()) {
        DrawMainMenu();
        dos::gotoxy(1, 1);
        show_error("cannot find ascii!\n");
        ShowMouse();
        return -1;
    }

    // The record ends at its End marker, or after the largest record at the latest.
    for (int32_t left = LargestRecord();; --left) {
        const int c = left > 0 ? std::fgetc(state.dfp) : EOF;
        // The end of the file, a read failure and the limit read as 0xFF.
        const auto ch = static_cast<unsigned char>(c == EOF ? 0xFF : c);
        if (ch != 0xFA && ch != 0xFF) dos::write_stdout(ch);
        if (dos::kbhit() || ch == 0xFA || ch == 0xFF) break;
    }
    while (dos::kbhit())
        dos::getch();
    NormalText();
    return 1;
}

void ShowAAscii() {
    state.article = ItemNumber(state.currentmenu, state.currentselect);
    if (ShowAscii() < 0) return;

    const int row = LowResSection() ? 25 : 50;
    DrawPromptFrame(row);
    dos::_setcursortype(0);

    const int phase_colour[4] = {15, 7, 8, 7};
    int16_t mx = 0, my = 0, button = 0;
    for (;;) {
        for (int phase = 0; phase < 4; ++phase) {
            if (phase == 2) GetMouseStatus(&mx, &my, &button);
            PutAt(35, row, phase_colour[phase], "PRESS A KEY");
            dos::delay(100);
        }
        if (dos::kbhit() || button != 0) break;
    }
    if (dos::kbhit()) dos::getch();
    DrawMainMenu();
    ShowMouse();
}
