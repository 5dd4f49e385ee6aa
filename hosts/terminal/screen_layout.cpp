/*
 * Builds the notice for a terminal too small for the screen. It tries a full sentence and then
 * shorter forms, splits each into whole-word lines, and returns the first that fits the terminal's
 * width and height. notice_screen turns those lines into bytes that clear the terminal and centre
 * each line.
 */
#include "hosts/terminal/screen_layout.h"

#include <algorithm>
#include <cstdint>

namespace term {
namespace {

// Every code point of the notice takes one cell.
int cells(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

std::string small_terminal_notice(const std::string& program, int need_cols, int need_rows,
                                  int cols, int rows, const std::string& instead) {
    // The dash is three bytes in UTF-8; notice_screen swaps it for '-' on other character sets.
    return program + " needs " + std::to_string(need_cols) + "x" + std::to_string(need_rows) +
           ", this terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
           " \u2014 enlarge it" + (instead.empty() ? "" : ", or run " + instead);
}

std::vector<std::string> small_terminal_notice_lines(const std::string& program, int need_cols,
                                                     int need_rows, int cols, int rows,
                                                     const std::string& instead) {
    const std::string need = std::to_string(need_cols) + "x" + std::to_string(need_rows);
    const std::string have = std::to_string(cols) + "x" + std::to_string(rows);
    // From the whole sentence to the bare size, the first that fits whole words into
    // the terminal's lines: a number is never cut, nor the command offered (its spaces
    // held as kKeep until the lines are made).
    constexpr char kKeep = '\x1f';
    std::string command = instead;
    std::replace(command.begin(), command.end(), ' ', kKeep);
    std::vector<std::string> forms;
    // Forms offering the command come first, so the offer survives as long as any such form fits.
    if (!instead.empty())
        forms = {small_terminal_notice(program, need_cols, need_rows, cols, rows, command),
                 "needs " + need + ", is " + have + "; or run " + command};
    for (const std::string& form :
         {small_terminal_notice(program, need_cols, need_rows, cols, rows),
          "needs " + need + ", is " + have, "needs " + need, need})
        forms.push_back(form);
    for (const std::string& form : forms) {
        std::vector<std::string> lines;
        bool fits = true;
        size_t start = 0;
        while (fits && start < form.size()) {
            size_t end = form.find(' ', start);
            if (end == std::string::npos) end = form.size();
            const std::string word = form.substr(start, end - start);
            start = end + 1;
            // One word wider than the terminal rejects the whole form, and the next, shorter form
            // is tried.
            if (cells(word) > cols) {
                fits = false;
            } else if (!lines.empty() && cells(lines.back()) + 1 + cells(word) <= cols) {
                lines.back() += " " + word;
            } else {
                lines.push_back(word);
            }
        }
        for (std::string& line : lines)
            std::replace(line.begin(), line.end(), kKeep, ' ');
        if (fits && static_cast<int>(lines.size()) <= rows) return lines;
    }
    // Empty when even the bare size is wider than `cols`, or `rows` is 0.
    return {};
}

std::string notice_screen(const std::vector<std::string>& lines, int cols, int rows, bool utf8) {
    // Resets attributes, hides the cursor and clears the screen before drawing.
    std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
    // This is 1-based vertical centring: with 5 rows and 2 lines, the first line goes on row 2.
    // The max keeps it on row 1 when there are more lines than rows.
    int row = std::max(1, (rows - static_cast<int>(lines.size())) / 2 + 1);
    for (std::string line : lines) {
        if (!utf8 && line.find("\u2014") != std::string::npos)
            line.replace(line.find("\u2014"), 3, "-");
        const int col = std::max(1, (cols - cells(line)) / 2 + 1);
        out += "\x1b[" + std::to_string(row++) + ";" + std::to_string(col) + "H" + line;
    }
    return out;
}

} // namespace term
