#include "viewers/ansi_viewer.h"

#include <algorithm>
#include <cstdio>

#include "program/record.h"
#include "program/state.h"
#include "display/textscreen.h"
#include "menu/menu.h"
#include "platform/dos.h"
#include "pointer/mouse.h"

namespace {

// Sections 1 and 2 play on 80x25, every other section on 80x50.
bool low_res_section() {
    return state.currentmenu == 1 || state.currentmenu == 2;
}

void put_at(int col, int row, int colour, const char* text) {
    dos::textcolor(colour);
    dos::gotoxy(col, row);
    dos::cprintf("%s", text);
}

void draw_prompt_frame(int row) {
    put_at(33, row, 15, "O");
    put_at(47, row, 15, "O");
    put_at(32, row, 7, "o");
    put_at(48, row, 7, "o");
    put_at(31, row, 8, ".");
    put_at(49, row, 8, ".");
}

} // namespace

int16_t ShowAscii() {
    dos::textbackground(0);
    dos::clrscr();
    if (low_res_section())
        LowRes();
    else
        HighRes();
    dos::follow_output(); // a smaller terminal's window follows the rows being written
    HideMouse();

    if (!seek_record()) {
        DrawMainMenu();
        dos::gotoxy(1, 1);
        show_error("cannot find ascii!\n");
        ShowMouse();
        return -1;
    }

    // The record ends at its End marker (0xFA or 0xFF), or after the largest record
    // at the latest; the end of the file and a read failure end it too. Each byte is
    // written with a key test after it, and a key stops the piece there; the record is
    // read in blocks and the bytes between tests that cannot find a key go out as runs.
    unsigned char block[4096];
    for (size_t left = static_cast<size_t>(std::max<int32_t>(largest_record(), 0));;) {
        const size_t got = std::fread(block, 1, std::min(sizeof block, left), state.dfp);
        left -= got;
        size_t art = 0;
        while (art < got && block[art] != 0xFA && block[art] != 0xFF)
            ++art;
        size_t written = 0;
        if (dos::write_stdout_until_key(block, art, &written)) break;
        if (art < got || got < sizeof block) {
            dos::kbhit(); // the key test at the end, as after every byte
            break;
        }
    }
    while (dos::kbhit())
        dos::getch();
    NormalText();
    return 1;
}

void ShowAAscii() {
    state.article = item_number(state.currentmenu, state.currentselect);
    // The button of the click that chose this piece is no answer to its prompt: read
    // now (so its release is seen before the piece plays, and a key can stop it), a
    // button that is down counts at the prompt only once it has been seen up.
    int16_t mx = 0, my = 0, button = 0;
    GetMouseStatus(&mx, &my, &button);
    bool held_since_chosen = button != 0;
    if (ShowAscii() < 0) return;

    const int row = low_res_section() ? 25 : 50;
    draw_prompt_frame(row);
    dos::_setcursortype(0);

    // Where the display blinks at no cost (a terminal's own blink, which an SSH door
    // asks for), the pulse is one blinking white prompt written once, so that a reader
    // resting at the prompt costs no bytes; the waits, key tests and pointer reads stay.
    const bool pulse_as_blink = dos::blink_costs_nothing();
    if (pulse_as_blink) put_at(35, row, 15 + 128, "PRESS A KEY");
    const int phase_colour[4] = {15, 7, 8, 7};
    for (;;) {
        for (int phase = 0; phase < 4; ++phase) {
            if (phase == 2) {
                GetMouseStatus(&mx, &my, &button);
                if (button == 0) held_since_chosen = false;
            }
            if (!pulse_as_blink) put_at(35, row, phase_colour[phase], "PRESS A KEY");
            dos::delay(100);
        }
        if (dos::kbhit() || (button != 0 && !held_since_chosen)) break;
    }
    if (pulse_as_blink) dos::textcolor(7); // as the pulse's last phase leaves it
    if (dos::kbhit()) dos::getch();
    DrawMainMenu();
    ShowMouse();
}
