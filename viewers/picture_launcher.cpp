/*
 * Runs an outside picture program chosen by state.pic, then restores the text screen and pointer.
 * ShowAPic may set the picture first, then calls ShowVGA. ShowVGA reads the pointer position
 * before the run and puts it back afterwards. A -1 from the run shows a failure message with free
 * memory.
 */
#include "viewers/picture_launcher.h"

#include <string>
#include <vector>

#include "program/state.h"
#include "display/textscreen.h"
#include "menu/menu.h"
#include "platform/dos.h"
#include "pointer/mouse.h"

namespace {

// Runs the command line of picture `pic`; 0 when there is none for that value.
int run_picture_program(int pic) {
    // Pictures 2 and 3 share this short-form argument list, each adding its own picture file at
    // the end.
    const std::vector<std::string> closing_viewer = {"ZEB3.DAT", "-SUPPRESS", "-Q", "-M",
                                                     "320x200x256"};
    switch (pic) {
    case 1: return dos::spawn_wait("ZEB2.DAT", {"ZEB2.DAT", "ZEB4.DAT"});
    case 2: {
        auto argv = closing_viewer;
        argv.push_back("ZEB5.DAT");
        return dos::spawn_wait("ZEB3.DAT", argv);
    }
    case 3: {
        auto argv = closing_viewer;
        argv.push_back("ZEB6.DAT");
        return dos::spawn_wait("ZEB3.DAT", argv);
    }
    default: return 0;
    }
}

void report_start_failure() {
    const unsigned long free_bytes = dos::free_memory();
    dos::gotoxy(1, 1);
    show_error("ZEB2.DAT or ZEB3.DAT does not exist, or not enough memory!\r\n"
               "Free Memory: %lu bytes free\r\n"
               "Free Near Memory: %lu bytes free\r\n"
               "press any key to continue\r\n",
               free_bytes, free_bytes);
    dos::getch();
}

} // namespace

void ShowVGA() {
    int16_t mx = 0, my = 0, button = 0;
    HideMouse();
    GetMouseStatus(&mx, &my, &button);
    // Any other value than -1, including 0 for an unknown picture, counts as no failure.
    const auto result = static_cast<int16_t>(run_picture_program(state.pic));
    if (result == -1) report_start_failure();
    dos::_setcursortype(0);
    // The mouse is set up again after the outside program, then moved back to where it was read.
    InitMouse();
    SetMouseMinMaxY(8, 376);
    SetMousePosition(mx, my);
    ShowMouse();
}

void ShowAPic() {
    // Only this menu item overrides state.pic; otherwise the value already held is shown.
    if (state.currentmenu == 2 && state.currentselect == 8) state.pic = 3;
    ShowVGA();
    NormalText();
    DrawMainMenu();
}
