/*
 * Runs the reader from start to exit. start_up opens the data file and OpenSelect lets the reader
 * pick a design; unless the chooser was left, set_up_main_menu fills the Action table and draws
 * the main menu in 80x50 text, main_loop polls mouse and keyboard until state.done is set, and
 * shut_down shows the closing screen. The menu's state is shared through `state`: currentmenu and
 * currentselect are 1-based and index both the Action table and NumSelect, and x1..x2, y1..y2
 * bound the current section's box.
 */
#include "core/main.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/init.h"
#include "program/state.h"
#include "display/pictures.h"
#include "display/textscreen.h"
#include "menu/designs.h"
#include "menu/menu.h"
#include "platform/bios_keys.h"
#include "platform/dos.h"
#include "pointer/mouse.h"
#include "viewers/picture_launcher.h"

namespace {

// Opens the content data file. Only a regular file counts: a directory of that name
// opens on this system but cannot be read. O_NONBLOCK keeps the open of a named pipe
// without a writer from waiting for ever; it changes nothing for a regular file.
// Close-on-exec: the picture programs the reader starts get no copy of it.
FILE* open_data_file() {
    const int fd = open(datafile1, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    FILE* f = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) f = fdopen(fd, "rb");
    // fdopen owns the descriptor only on success; after a failed fstat, a non-regular file or a
    // failed fdopen it is closed here.
    if (!f) close(fd);
    return f;
}

// Caption s (1-based) covers its text's width on row TBLOCY: with TBLOCX[s-1] = 10 and a
// 5-character caption, columns 10 through 14.
bool on_caption(int s, int mx, int my) {
    const int left = TBLOCX[s - 1];
    const int right = left + static_cast<int>(std::strlen(TBStrings[s - 1])) - 1;
    return my == state.TBLOCY && mx >= left && mx <= right;
}

// Both bounds are inclusive, so the frame's own edges count as inside.
bool in_box(int mx, int my) {
    return state.y1 <= my && my <= state.y2 && state.x1 <= mx && mx <= state.x2;
}

void run_current_action() {
    // A slot left null by InitVars makes the key or click do nothing.
    ActionRoutine action = state.Action[state.currentmenu - 1][state.currentselect - 1];
    if (action) action();
}

// The selection goes back to the first item before drawing, so an item number from the old section
// is never used for the new one.
void change_section(int s) {
    state.currentmenu = static_cast<int16_t>(s);
    state.currentselect = 1;
    EraseMenu();
    DrawToolBar();
    DrawMenu();
}

void start_up() {
    state.dfp = open_data_file();
    if (!state.dfp) {
        dos::printf("\n");
        show_error("%s data file not found or can't read!\n", datafile1);
    }
    dos::clrscr();
}

void set_up_main_menu() {
    state.pic = 1;
    ShowVGA();
    dos::_setcursortype(0);
    dos::clrscr();
    InitVars();
    state.GoMag = 1;
    state.Mouse = static_cast<int16_t>(InitMouse());
    SetMouseMinMaxY(8, 376);
    SetMousePosition(8, 16);
    HighRes();
    SetMouseMinMaxY(8, 376);
    SetMousePosition(8, 16);
    ShowMouse();
    DrawMainMenu();
}

void main_loop() {
    int16_t mx = 0, my = 0, button = 0;
    // The first reading sets the old position, so a pointer that has not moved is not taken as a
    // move on the first pass.
    GetTextMouseStatus(&mx, &my, &button);
    int16_t oldmx = mx, oldmy = my;

    while (!state.done) {
        GetTextMouseStatus(&mx, &my, &button);
        int move = 0;
        if (mx != oldmx || my != oldmy || button != 0) {
            oldmx = mx;
            oldmy = my;
            move = 1;
        }

        if (button != 0) {
            // Only another section's caption switches; clicking the current one leaves the menu as
            // it is.
            for (int s = 1; s <= kSections; ++s) {
                if (s != state.currentmenu && on_caption(s, mx, my)) {
                    change_section(s);
                    break;
                }
            }
            // Also right after a toolbar switch, with the new section's box.
            if (in_box(mx, my)) run_current_action();
        } else if (move == 1 && in_box(mx, my)) {
            // Items sit on every second row, starting two below the box's top: with y1 = 5, item 1
            // is on row 7 and item 2 on row 9. Rows in between match nothing.
            int row = state.y1 + 2;
            for (int t = 1; t <= NumSelect[state.currentmenu - 1]; ++t, row += 2) {
                if (row == my && t != state.currentselect) {
                    state.currentselect = static_cast<int16_t>(t);
                    DrawMenuSelects();
                    break;
                }
            }
        }

        // A typed asterisk is the same as no key.
        signed char ch = dos::kbhit() ? static_cast<signed char>(dos::getch()) : '*';
        if (ch == bios::kCharEscape) {
            state.done = 1;
        } else if (ch == bios::kCharSpace || ch == bios::kCharEnter) {
            run_current_action();
        } else if (ch == 0) {
            ch = static_cast<signed char>(dos::getch());
            const int count = NumSelect[state.currentmenu - 1];
            if (ch == bios::kScanLeft) {
                // Left and right wrap around: left from section 1 goes to section kSections.
                change_section(state.currentmenu == 1 ? kSections : state.currentmenu - 1);
            } else if (ch == bios::kScanRight) {
                change_section(state.currentmenu == kSections ? 1 : state.currentmenu + 1);
            } else if (ch == bios::kScanUp) {
                // Up and down wrap within the current section's count: up from item 1 goes to item
                // NumSelect.
                state.currentselect = static_cast<int16_t>(
                    state.currentselect == 1 ? count : state.currentselect - 1);
                DrawMenuSelects();
            } else if (ch == bios::kScanDown) {
                state.currentselect = static_cast<int16_t>(
                    state.currentselect == count ? 1 : state.currentselect + 1);
                DrawMenuSelects();
            }
        }
    }
}

void shut_down() {
    HideMouse();
    dos::gotoxy(1, 25);
    // Twenty-five newlines, 15 ms apart, scroll the menu off the screen line by line.
    for (int i = 0; i < 25; ++i) {
        dos::printf("\n");
        dos::delay(15);
    }
    NormalText();
    dos::clrscr();
    ShowMouse();
    // The pointer is cleared after closing, so the file is never closed twice.
    if (state.dfp) {
        std::fclose(state.dfp);
        state.dfp = nullptr;
    }
    state.pic = 2;
    ShowVGA();
    HideMouse();
    ShowCloser();
    dos::follow_output(); // a smaller terminal's window shows the prompt and its cursor
    dos::_setcursortype(2);
    dos::gotoxy(32, 25);
    dos::cprintf("Press a key to quit!");
    // The reader's key press ends the closing screen; LowRes then goes back to 80x25 text before
    // the farewell line.
    dos::getch();
    LowRes();
    dos::clrscr();
    dos::printf("Thanks for reading NOCTURNIX #5 %c 'ZORVANTHELMIX'\n", 0xFE);
}

} // namespace

int nocturnix_main() {
    start_up();
    OpenSelect();
    if (state.whichmenu == -1) {
        // The reader left the chooser: nothing else is shown.
        dos::textmode(3);
        dos::_setcursortype(2);
        return 0;
    }
    set_up_main_menu();
    main_loop();
    shut_down();
    return 0;
}
