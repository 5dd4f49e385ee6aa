// The notice shown instead of the screen when the terminal is too small even for a
// window onto it (screen_window.h). Pure.
#pragma once
#include <string>
#include <vector>

namespace term {

// The notice's whole sentence. `instead`, when not empty, is a command that needs no
// large terminal, which the notice offers ("nocturnix --plain").
// `program` needs `need_cols` x `need_rows`; the terminal is `cols` x `rows`.
std::string small_terminal_notice(const std::string& program, int need_cols, int need_rows,
                                  int cols, int rows, const std::string& instead = "");
// The notice as it is shown: whole words in lines of at most `cols` cells, at most
// `rows` lines; shortened (to "needs 40x12, is 20x5", and down to "40x12") where the
// whole sentence does not fit, and empty where not even the size does. The offer of
// `instead` stays as long as a form with it fits.
std::vector<std::string> small_terminal_notice_lines(const std::string& program, int need_cols,
                                                     int need_rows, int cols, int rows,
                                                     const std::string& instead = "");
// The bytes that show `lines` centred on a cleared terminal of `cols` x `rows`; without
// UTF-8 the dash goes out as '-'.
std::string notice_screen(const std::vector<std::string>& lines, int cols, int rows, bool utf8);

} // namespace term
