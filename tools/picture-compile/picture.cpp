/*
 * Turns a picture source of three sections into a grid of 16-bit cells, each holding the character
 * in its low byte and the attribute in its high byte, then checks that grid against the rules of
 * one routine. A [legend] maps letters to attribute bytes, [chars] gives the characters as UTF-8
 * of code page 437, and [attrs] gives one legend letter per cell. parse reads the sections, then
 * checks the layer heights, then fills the cells from both layers, and stops after each of the
 * first two steps once they have found problems. check applies the checks every routine shares and
 * then the one extra check named by its Rules, through a Checker that turns rows into source lines
 * by way of the row_lines that read_chars fills. to_initializer prints the cells as a C
 * initializer, and frame_warnings reports text pressed against box characters.
 */
#include "tools/picture-compile/picture.h"

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace picture {

namespace {

const char* const kColourNames[16] = {"black",    "blue",         "green",      "cyan",
                                      "red",      "magenta",      "brown",      "lightgrey",
                                      "darkgrey", "lightblue",    "lightgreen", "lightcyan",
                                      "lightred", "lightmagenta", "yellow",     "white"};

// snprintf cuts any message longer than 255 characters short instead of running past the buffer.
std::string format(const char* fmt, auto... values) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, values...);
    return buf;
}

// getline drops each newline and the CR of a CRLF is popped here, so "a\r\nb\n" gives {"a", "b"},
// and a final newline adds no empty line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Decodes UTF-8; nullopt on a malformed sequence.
std::optional<std::vector<char32_t>> decode_utf8(const std::string& s) {
    std::vector<char32_t> out;
    char32_t cp = 0;
    // The push sits in the loop's increment, so a code point is stored only after decode has
    // succeeded.
    for (size_t at = 0; at < s.size(); out.push_back(cp))
        if (!utf8::decode(s, at, cp)) return std::nullopt;
    return out;
}

std::string trim(const std::string& s) {
    // Only spaces and tabs are trimmed, and a line of nothing else becomes "".
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// A colour by name or number 0-15; -1 when neither.
int parse_colour(const std::string& word) {
    for (int i = 0; i < 16; ++i)
        if (word == kColourNames[i]) return i;
    // At most two digits, so stoi can neither throw nor overflow: "07" gives 7, while "16" and
    // "99" fail the n <= 15 test and "007" fails the length test.
    if (!word.empty() && word.size() <= 2 && word.find_first_not_of("0123456789") == word.npos) {
        int n = std::stoi(word);
        if (n <= 15) return n;
    }
    return -1;
}

// "white on blue" or "0x1F"; -1 when malformed. A background above 7 sets the blink bit,
// which the checks then report where the letter is used.
int parse_attribute(const std::string& words) {
    // Exactly two hex digits after 0x, so the value stays within 0..255: "0x1F" gives 31, which is
    // foreground 15 on background 1.
    if (words.size() == 4 && words[0] == '0' && (words[1] == 'x' || words[1] == 'X') &&
        words.find_first_not_of("0123456789abcdefABCDEF", 2) == words.npos)
        return std::stoi(words.substr(2), nullptr, 16);
    std::istringstream in(words);
    std::string fg, on, bg, rest;
    // Exactly three words with "on" in the middle, and a fourth word rejects the entry. For "white
    // on blue", f = 15 and b = 1, which gives 0x1F. Any background from 8 to 15 sets bit 7, which
    // is bit 0x8000 in a cell.
    if (!(in >> fg >> on >> bg) || on != "on" || (in >> rest)) return -1;
    int f = parse_colour(fg), b = parse_colour(bg);
    if (f < 0 || b < 0) return -1;
    return (b << 4) | f;
}

// rows and lines run in parallel: lines[i] is the 1-based source line of rows[i].
struct Layer {
    int header_line = 0; // 0: the section is missing
    std::vector<std::string> rows;
    std::vector<int> lines;
};

// A picture source split into its sections, the legend read.
struct Source {
    bool seen_legend = false;
    // Maps each letter to the attribute byte parse_attribute returned for it.
    std::map<char, uint8_t> legend;
    Layer chars, attrs;
};

std::string glyph_text(uint8_t code) {
    return cp437::to_utf8(code);
}

// Only the character and the background bits (0x7000) count, while the foreground and bit 0x8000
// are ignored: 0x0720 is blank and 0x1720 is not.
bool blank(uint16_t cell) {
    return (cell & 0xFF) == 0x20 && (cell & 0x7000) == 0;
}

// row and col are 1-based and unchecked, so callers keep them within kRows and kCols, and
// text_at's callers keep col + text.size() - 1 within kCols.
uint8_t char_at(const Picture& pic, int row, int col) {
    return static_cast<uint8_t>(pic.cells[row - 1][col - 1] & 0xFF);
}

bool text_at(const Picture& pic, int row, int col, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (char_at(pic, row, col + static_cast<int>(i)) != static_cast<uint8_t>(text[i]))
            return false;
    return true;
}

bool single_line_box(uint8_t c) {
    // │ ┤ ┐ └ ┴ ┬ ├ ─ ┼ ┘ ┌
    static const uint8_t kBox[] = {0xB3, 0xB4, 0xBF, 0xC0, 0xC1, 0xC2,
                                   0xC3, 0xC4, 0xC5, 0xD9, 0xDA};
    for (uint8_t b : kBox)
        if (b == c) return true;
    return false;
}

// One contiguous range that holds every code of single_line_box together with the codes between
// them.
bool box_drawing(uint8_t c) {
    return c >= 0xB3 && c <= 0xDA;
}

bool letter_or_digit(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool arrow_mark(uint8_t c) {
    // ► ◄ → ← « » < >
    return c == 0x10 || c == 0x11 || c == 0x1A || c == 0x1B || c == 0xAE || c == 0xAF || c == '<' ||
           c == '>';
}

class Checker {
  public:
    Checker(const Picture& picture, const int* lines, std::vector<Problem>& found)
        : pic(picture), row_lines(lines), problems(found) {}

    void fail(int row, int col, const std::string& message) {
        problems.push_back({row > 0 && row_lines ? row_lines[row - 1] : 0, row, col, message});
    }

    // Reports the first cell of `row` in columns first..last that is not blank.
    void require_blank(int row, int first, int last, const char* why) {
        // Returns at the first cell that is not blank, so a filled row gives one message rather
        // than one for each cell.
        for (int c = first; c <= last; ++c) {
            uint16_t cell = pic.cells[row - 1][c - 1];
            if (!blank(cell)) {
                fail(row, c,
                     format("%s must be blank (a space on black), found '%s' attribute 0x%02X", why,
                            glyph_text(static_cast<uint8_t>(cell & 0xFF)).c_str(), cell >> 8));
                return;
            }
        }
    }

    void require_text(int row, int col, const std::string& text) {
        if (!text_at(pic, row, col, text))
            fail(row, col,
                 format("\"%s\" must stand in columns %d to %d", text.c_str(), col,
                        col + static_cast<int>(text.size()) - 1));
    }

    void require_box(int row, int col) {
        if (!single_line_box(char_at(pic, row, col)))
            fail(row, col, "a single-line box character must stand here");
    }

    const Picture& pic;
    const int* row_lines;
    std::vector<Problem>& problems;
};

// Passes as soon as "ESC" stands anywhere in the art rows. The problem carries row 0, so it is
// reported with no line or place.
void check_design(Checker& k, const Rules& r) {
    for (int row = r.art_first; row <= r.art_last; ++row)
        for (int col = 1; col + 2 <= kCols; ++col)
            if (text_at(k.pic, row, col, "ESC")) return;
    k.fail(0, 0,
           format("no line telling that Escape quits (\"ESC\") in rows %d to %d", r.art_first,
                  r.art_last));
}

void check_chooser(Checker& k) {
    const std::string heading = "M  E  N  U   O  P  T  I  O  N  S";
    constexpr int kFirst = 18, kLast = 63;
    // The heading is 32 cells long, so col runs from 18 to 32. Only the first place it is found
    // gets examined: at column 25, an arrow must stand in 18..24 and another in 57..63.
    for (int col = kFirst; col + static_cast<int>(heading.size()) - 1 <= kLast; ++col) {
        if (!text_at(k.pic, 22, col, heading)) continue;
        bool before = false, after = false;
        for (int c = kFirst; c < col; ++c)
            before = before || arrow_mark(char_at(k.pic, 22, c));
        for (int c = col + static_cast<int>(heading.size()); c <= kLast; ++c)
            after = after || arrow_mark(char_at(k.pic, 22, c));
        if (!before || !after)
            k.fail(22, col, "the heading needs an arrow mark on each side within columns 18 to 63");
        return;
    }
    k.fail(22, kFirst, "the heading \"" + heading + "\" must stand within columns 18 to 63");
}

// The reader's fixed frame: columns 1 and 80 blank on rows 1 to 25, box characters at columns 2
// and 79 on rows 1, 4, 22 and 23, labels with empty fields of 31 and 4 cells after them, and rows
// 5 to 21 wholly blank.
void check_reader(Checker& k) {
    for (int row = 1; row <= 25; ++row) {
        k.require_blank(row, 1, 1, "column 1");
        k.require_blank(row, 80, 80, "column 80");
    }
    for (int row : {1, 4, 22, 23})
        for (int col : {2, 79})
            k.require_box(row, col);
    k.require_text(2, 24, "Author:");
    k.require_text(3, 24, "Title :");
    k.require_blank(2, 32, 62, "the author field");
    k.require_blank(3, 32, 62, "the title field");
    k.require_text(3, 64, "Read:");
    k.require_blank(3, 69, 72, "the percent field");
    k.require_text(3, 73, "%");
    for (int row = 5; row <= 21; ++row)
        k.require_blank(row, 1, kCols, "the text window");
    k.require_text(23, 38, "ESC");
    k.require_text(23, 52, "UP");
    k.require_text(23, 55, "DOWN");
}

// Each PICTURE line of picture_list.inc becomes one entry: the routine is stringified into the
// name that find_rules matches, and kind picks the Extra enumerator.
const Rules kRules[] = {
#define PICTURE(routine, name, rows, first, last, kind)                                            \
    {#routine, rows, first, last, Rules::Extra::kind},
#include "picture_list.inc"
#undef PICTURE
};

// One line of the [legend]: "L = <colour> on <colour>" or "L = 0xNN".
void read_legend_entry(const std::string& t, int n, Source& src, std::vector<Problem>& problems) {
    // t is already trimmed, so it must be one letter, a space and then '='. t[0] must be printable
    // ASCII other than a space.
    int attr = -1;
    if (t.size() >= 3 && t[1] == ' ' && t.find('=') != t.npos)
        attr = parse_attribute(trim(t.substr(t.find('=') + 1)));
    if (attr < 0 || t[0] <= ' ' || t[0] > '~') {
        problems.push_back(
            {n, 0, 0, "legend entries read 'L = <colour> on <colour>' or 'L = 0xNN'"});
        return;
    }
    // A duplicate is reported and the later attribute overwrites the earlier one. parse then fails
    // anyway, because a problem was added.
    if (src.legend.count(t[0]))
        problems.push_back({n, 0, 0, format("letter '%c' is in the legend twice", t[0])});
    src.legend[t[0]] = static_cast<uint8_t>(attr);
}

// Splits the source into its sections: the legend read, the layers' lines kept with
// their line numbers.
void read_sections(const std::string& text, Source& src, std::vector<Problem>& problems) {
    // Headers must match the whole line. Layer lines are kept as they are, blank and '#' lines
    // included, while outside the layers those lines are skipped. A repeated layer header moves
    // header_line and appends more rows to the same layer.
    enum class Section { kNone, kLegend, kChars, kAttrs } section = Section::kNone;
    std::vector<std::string> lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int n = static_cast<int>(i) + 1;
        if (line == "[legend]") {
            section = Section::kLegend;
            src.seen_legend = true;
        } else if (line == "[chars]") {
            section = Section::kChars;
            src.chars.header_line = n;
        } else if (line == "[attrs]") {
            section = Section::kAttrs;
            src.attrs.header_line = n;
        } else if (section == Section::kChars || section == Section::kAttrs) {
            Layer& layer = section == Section::kChars ? src.chars : src.attrs;
            layer.rows.push_back(line);
            layer.lines.push_back(n);
        } else if (std::string t = trim(line); !t.empty() && t[0] != '#') {
            if (section == Section::kNone)
                problems.push_back({n, 0, 0, "text before the first section"});
            else
                read_legend_entry(t, n, src, problems);
        }
    }
    if (!src.seen_legend) problems.push_back({0, 0, 0, "no [legend] section"});
    if (src.chars.header_line == 0) problems.push_back({0, 0, 0, "no [chars] section"});
    if (src.attrs.header_line == 0) problems.push_back({0, 0, 0, "no [attrs] section"});
}

// Each layer has kRows rows; trailing empty lines after a layer are not rows.
void check_layer_heights(Source& src, std::vector<Problem>& problems) {
    for (Layer* layer : {&src.chars, &src.attrs}) {
        auto& rows = layer->rows;
        // Only empty lines past kRows are dropped, so kRows rows followed by two blank lines pass,
        // and a short layer stays short and is reported.
        while (rows.size() > kRows && rows.back().empty())
            rows.pop_back();
        if (rows.size() != kRows)
            problems.push_back(
                {layer->header_line, 0, 0,
                 format("%s layer has %zu rows, expected %d",
                        layer == &src.chars ? "chars" : "attrs", rows.size(), kRows)});
    }
}

// The characters of the [chars] layer, UTF-8 of code page 437, into the cells.
void read_chars(const Layer& chars, Picture& out, int row_lines[kRows],
                std::vector<Problem>& problems) {
    for (int r = 0; r < kRows; ++r) {
        // row_lines is filled even for rows that have problems, so every later message can name
        // its source line.
        const int line = chars.lines[static_cast<size_t>(r)];
        row_lines[r] = line;
        auto glyphs = decode_utf8(chars.rows[static_cast<size_t>(r)]);
        if (!glyphs) {
            problems.push_back({line, r + 1, 0, "malformed UTF-8"});
            continue;
        }
        // The count is in code points, not bytes, so a box character of several UTF-8 bytes takes
        // one column.
        if (glyphs->size() != kCols) {
            problems.push_back(
                {line, r + 1, 0,
                 format("chars row has %zu columns, expected %d", glyphs->size(), kCols)});
            continue;
        }
        for (int c = 0; c < kCols; ++c) {
            char32_t cp = (*glyphs)[static_cast<size_t>(c)];
            int code = cp437::from_unicode(cp);
            if (code < 0) {
                problems.push_back(
                    {line, r + 1, c + 1,
                     format("U+%04X is not a code page 437 character", static_cast<unsigned>(cp))});
                // The cell gets a space so that the row stays whole, and the problem already makes
                // parse fail.
                code = 0x20;
            }
            // The high byte is kept, so this and read_attrs can fill a cell in either order.
            out.cells[r][c] = static_cast<uint16_t>((out.cells[r][c] & 0xFF00) | code);
        }
    }
}

// The [attrs] layer's letters, through the legend, into the cells.
void read_attrs(const Layer& attrs, const std::map<char, uint8_t>& legend, Picture& out,
                std::vector<Problem>& problems) {
    for (int r = 0; r < kRows; ++r) {
        const std::string& row = attrs.rows[static_cast<size_t>(r)];
        const int line = attrs.lines[static_cast<size_t>(r)];
        // Here the count is in bytes: one ASCII letter per cell.
        if (row.size() != kCols) {
            problems.push_back(
                {line, r + 1, 0,
                 format("attrs row has %zu columns, expected %d", row.size(), kCols)});
            continue;
        }
        for (int c = 0; c < kCols; ++c) {
            auto it = legend.find(row[static_cast<size_t>(c)]);
            if (it == legend.end()) {
                problems.push_back(
                    {line, r + 1, c + 1,
                     format("letter '%c' is not in the legend", row[static_cast<size_t>(c)])});
                continue;
            }
            out.cells[r][c] = static_cast<uint16_t>((it->second << 8) | (out.cells[r][c] & 0xFF));
        }
    }
}

} // namespace

bool parse(const std::string& text, Picture& out, int row_lines[kRows],
           std::vector<Problem>& problems) {
    // Only problems added by this call count, so entries the caller already had do not fail the
    // parse.
    const size_t before = problems.size();
    Source src;
    read_sections(text, src, problems);
    if (problems.size() != before) return false;
    check_layer_heights(src, problems);
    // read_chars and read_attrs index rows[0..kRows-1], so they run only once both sections exist
    // and both layers have exactly kRows rows.
    if (problems.size() != before) return false;
    read_chars(src.chars, out, row_lines, problems);
    // Both layers are read even when chars has problems, so all of them are reported at once.
    read_attrs(src.attrs, src.legend, out, problems);
    return problems.size() == before;
}

const Rules* find_rules(const std::string& name) {
    for (const Rules& r : kRules)
        if (name == r.name) return &r;
    return nullptr;
}

bool check(const Picture& pic, const Rules& rules, const int row_lines[kRows],
           std::vector<Problem>& problems) {
    size_t before = problems.size();
    Checker k(pic, row_lines, problems);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            uint16_t cell = pic.cells[r - 1][c - 1];
            // Bit 0x8000 is attribute bit 7, which parse_attribute sets for a background above 7.
            if (cell & 0x8000)
                k.fail(r, c, format("attribute 0x%02X has the blink bit", cell >> 8));
            if ((cell & 0xFF) == 0) k.fail(r, c, "character 0");
        }
        // Rows outside art_first..art_last, or past shown_rows, must be wholly blank. The
        // temporary that format returns lives until the end of the statement, which covers the
        // call.
        if (r < rules.art_first || r > rules.art_last || r > rules.shown_rows)
            k.require_blank(r, 1, kCols, format("row %d", r).c_str());
    }
    switch (rules.extra) {
    case Rules::Extra::kDesignBackground: check_design(k, rules); break;
    case Rules::Extra::kChooserBackground: check_chooser(k); break;
    case Rules::Extra::kReaderFrame: check_reader(k); break;
    // The closing screen has only the shared checks above.
    case Rules::Extra::kClosingScreen: break;
    }
    return problems.size() == before;
}

// Each row gets a comment line and then its cells as "0xHHHH," with a newline after every tenth,
// so cell 0x1F41 prints as "0x1F41,".
std::string to_initializer(const Picture& pic, const std::string& source_name) {
    std::string out = "// Generated by picture-compile from " + source_name +
                      ". Edit the source, not this file.\n";
    for (int r = 0; r < kRows; ++r) {
        out += format("// row %d\n", r + 1);
        for (int c = 0; c < kCols; ++c)
            out += format("0x%04X,%s", pic.cells[r][c], c % 10 == 9 ? "\n" : " ");
    }
    return out;
}

std::vector<Problem> frame_warnings(const Picture& pic, const int row_lines[kRows]) {
    std::vector<Problem> warnings;
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kCols; ++col) {
            const uint8_t c = char_at(pic, row, col);
            if (!letter_or_digit(c)) continue;
            for (int side : {col - 1, col + 1}) {
                if (side < 1 || side > kCols || !box_drawing(char_at(pic, row, side))) continue;
                warnings.push_back({row_lines ? row_lines[row - 1] : 0, row, col,
                                    format("'%c' touches the frame character '%s' beside it: "
                                           "leave a blank cell between text and its frame",
                                           c, glyph_text(char_at(pic, row, side)).c_str())});
                break;
            }
        }
    return warnings;
}

} // namespace picture
