// Where the emulated screen stands on a terminal of a given size, and the notice shown
// instead when the terminal is too small for it. Pure.
#pragma once
#include <string>
#include <vector>

namespace term {

struct Placement {
    bool fits = false; // the terminal has room for the whole screen
    // The terminal cell (0-based) of the screen's top-left cell: the screen is centred.
    int origin_x = 0, origin_y = 0;
};

// The 80-column screen of `screen_rows` rows on a terminal of `cols` x `rows`.
Placement place_screen(int cols, int rows, int screen_rows);

// The notice's whole sentence. `instead`, when not empty, is a command that needs no
// large terminal, which the notice offers ("nocturnix --plain").
std::string small_terminal_notice(const std::string& program, int need_rows, int cols, int rows,
                                  const std::string& instead = "");
// The notice as it is shown: whole words in lines of at most `cols` cells, at most
// `rows` lines; shortened (to "needs 80x50, is 20x5", and down to "80x50") where the
// whole sentence does not fit, and empty where not even the size does. The offer of
// `instead` stays as long as a form with it fits.
std::vector<std::string> small_terminal_notice_lines(const std::string& program, int need_rows,
                                                     int cols, int rows,
                                                     const std::string& instead = "");
// The bytes that show `lines` centred on a cleared terminal of `cols` x `rows`; without
// UTF-8 the dash goes out as '-'.
std::string notice_screen(const std::vector<std::string>& lines, int cols, int rows, bool utf8);

} // namespace term
