/*
 * Measures how many bytes ncurses emits to draw a frame, as a reference count for terminal output.
 * The constructor opens a curses screen that writes to a temporary file and reads from /dev/null,
 * sized 50 rows by term::kFrameCols, with colour pairs built from the attribute bits. show() puts
 * every cell as a wide character and refreshes, and State::written() reads the file's size before
 * and after. Curses sends only what differs from its last refresh, so the count depends on the
 * frames shown before.
 */
#include "bench/renderer/curses_anchor.h"

// Built only where ncurses was installed when the build was configured.
#if NOCTURNIX_HAVE_NCURSES

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ncursesw/curses.h>
#include <sys/stat.h>

#include "platform/colour_order.h"
#include "platform/cp437.h"

namespace bench {

struct CursesScreen::State {
    FILE* out = nullptr; // a scratch file: curses writes to its descriptor
    FILE* in = nullptr;
    SCREEN* screen = nullptr;

    // The flush comes first, or bytes still in the stdio buffer would be missing from the size; a
    // failed fstat counts as 0.
    size_t written() {
        std::fflush(out);
        struct stat st {};
        return fstat(fileno(out), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    }
};

CursesScreen::CursesScreen() : state_(new State) {
    // A UTF-8 locale lets curses write the wide characters from the CP437 table as UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    state_->out = std::tmpfile();
    state_->in = std::fopen("/dev/null", "r");
    state_->screen = newterm("xterm-256color", state_->out, state_->in);
    resizeterm(50, term::kFrameCols);
    start_color();
    // Pair a takes its foreground from bits 0-2 and its background from bits 4-6, as show() builds
    // pair numbers.
    for (int a = 1; a < 128; ++a)
        init_pair(static_cast<short>(a), dos::kColourOrder[a & 7], dos::kColourOrder[(a >> 4) & 7]);
}

// endwin and delscreen run while both files are still open, since the screen writes to and reads
// from them.
CursesScreen::~CursesScreen() {
    endwin();
    delscreen(state_->screen);
    std::fclose(state_->out);
    std::fclose(state_->in);
}

size_t CursesScreen::show(const term::Frame& frame) {
    const size_t before = state_->written();
    for (int r = 0; r < frame.rows && r < LINES; ++r) {
        for (int c = 0; c < term::kFrameCols && c < COLS; ++c) {
            const uint16_t cell = frame.cells[static_cast<size_t>(r * term::kFrameCols + c)];
            // Worked example: cell 0x1F41 gives attr 0x1F, so bold (bit 3) and pair 0x10 | 7 = 23,
            // drawn with kColourOrder[7] on kColourOrder[1].
            const int attr = (cell >> 8) & 0x7F;
            const wchar_t text[2] = {static_cast<wchar_t>(cp437::kUnicode[cell & 0xFF]), 0};
            cchar_t cc;
            setcchar(&cc, text, (attr & 8) ? A_BOLD : A_NORMAL,
                     static_cast<short>((attr & 0x70) | (attr & 7)), nullptr);
            mvadd_wch(r, c, &cc);
        }
    }
    refresh();
    return state_->written() - before;
}

} // namespace bench

#endif
