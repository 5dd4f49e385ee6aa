// A full-screen picture as its text source holds it: 50 rows of 80 cells, each a code
// page 437 character and an attribute, checked against the rules of where it is shown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

constexpr int kRows = 50;
constexpr int kCols = 80;

// Cells as video memory holds them: low byte character, high byte attribute.
struct Picture {
    uint16_t cells[kRows][kCols] = {};
};

// One fault, placed in the source file. `line` is the source line (0 when the fault is
// not tied to one); `row` and `column` are the 1-based picture cell (0 when none).
struct Problem {
    int line = 0;
    int row = 0;
    int column = 0;
    std::string message;
};

// Reads a picture source: a [legend] of attribute letters, a [chars] layer and an
// [attrs] layer of 50 rows by 80 columns each. Returns false with problems on faults.
// `row_lines` receives the source line of each chars row, for placing later problems.
bool parse(const std::string& text, Picture& out, int row_lines[kRows],
           std::vector<Problem>& problems);

// Where a picture is shown, and so what it must keep blank or carry.
struct Rules {
    const char* name; // the routine that shows the picture
    int shown_rows;   // 50 in the 80x50 mode, 25 in the 80x25 mode
    int art_first;    // rows outside art_first..art_last must be blank (1-based)
    int art_last;
    enum class Extra { kDesignBackground, kChooserBackground, kReaderFrame, kClosingScreen } extra;
};

// The rules of a routine by its name ("Menu1" ... "ShowCloser"); nullptr when unknown.
const Rules* find_rules(const std::string& name);

// Checks a parsed picture; `row_lines` (may be nullptr) gives the source line of each
// chars row so that problems point into the file. Returns false when a rule is broken.
bool check(const Picture& pic, const Rules& rules, const int row_lines[kRows],
           std::vector<Problem>& problems);

// Text that touches a frame: a letter or digit in the cell beside a box-drawing
// character on the same row. Not a broken rule (art may do it on purpose), so the
// compiler only warns; text reads best with a blank cell between it and its frame.
std::vector<Problem> frame_warnings(const Picture& pic, const int row_lines[kRows]);

// The table as C++ initialiser text, one comment per row.
std::string to_initializer(const Picture& pic, const std::string& source_name);

} // namespace picture
