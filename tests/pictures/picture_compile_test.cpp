// picture-compile turns a source into cells and refuses, at the right row and column,
// every picture that would break what the rest of the reader relies on.
#include <gtest/gtest.h>

#include <functional>

#include "menu/designs.h"
#include "platform/cp437.h"
#include "tests/pictures/pictures.h"
#include "tools/picture-compile/picture.h"

namespace {

// A picture source built in the test: 50 rows of characters and attribute letters.
struct Source {
    // The legend maps each attribute letter used in the attrs layer to colours. Every attrs cell
    // starts as '.', the default, and 'k' gives a raw attribute with the high bit set, which the
    // blink fault relies on. text() copies this string as is, so the tests that edit it also
    // change the line numbers the parser reports.
    std::string legend = ". = lightgrey on black\nw = white on black\nb = white on blue\n"
                         "k = 0x8F\n";
    // Fifty rows of 80 spaces is exactly the size the parser accepts. The layout faults shorten or
    // lengthen one row, or drop a row, to provoke the "79 columns", "81 columns" and "49 rows"
    // problems.
    std::vector<std::u32string> chars = std::vector<std::u32string>(50, std::u32string(80, U' '));
    std::vector<std::string> attrs = std::vector<std::string>(50, std::string(80, '.'));

    // Row and column are 1-based, as problems report them, and are converted to 0-based indices
    // here. Every character gets the same attribute letter. The text must fit within column 80,
    // because indexing goes unchecked: put(1, 2, ...) with 78 characters ends at column 79,
    // leaving column 80 blank.
    void put(int row, int col, const std::u32string& text, char attr = 'w') {
        for (size_t i = 0; i < text.size(); ++i) {
            chars[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1) + i] = text[i];
            attrs[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1) + i] = attr;
        }
    }

    std::string text() const {
        std::string out = "# test picture\n[legend]\n" + legend + "[chars]\n";
        for (const auto& row : chars) {
            for (char32_t cp : row)
                cp437::append_utf8(out, cp);
            out += "\n";
        }
        out += "[attrs]\n";
        for (const auto& row : attrs)
            out += row + "\n";
        return out;
    }
};

// The smallest picture each routine accepts.
Source valid_for(const std::string& routine) {
    Source s;
    // rfind with position 0 is a starts-with test, so every "Menu" design gets the Escape line
    // that designs must carry. "OpenMenu" does not start with "Menu", so it gets only the heading
    // line.
    if (routine.rfind("Menu", 0) == 0) s.put(10, 30, U"ESC to quit");
    // The line spans columns 18 to 57: arrows at 18–19 and 56–57, and the 32-character heading
    // from column 22. The chooser faults blank exactly these arrow columns, or columns 18–63.
    if (routine == "OpenMenu")
        s.put(22, 18, U"\u25BA\u25BA  M  E  N  U   O  P  T  I  O  N  S  \u25C4\u25C4");
    // The header box spans rows 1–4 and the footer box rows 22–23. Each box line is 78 characters
    // wide, from column 2 to 79. The labels sit at the fixed columns that the reader faults move
    // by one.
    if (routine == "ShowReader") {
        s.put(1, 2, U"┌" + std::u32string(76, U'─') + U"┐");
        s.put(4, 2, U"└" + std::u32string(76, U'─') + U"┘");
        s.put(22, 2, U"┌" + std::u32string(76, U'─') + U"┐");
        s.put(23, 2, U"└" + std::u32string(76, U'─') + U"┘");
        s.put(2, 24, U"Author:");
        s.put(3, 24, U"Title :");
        s.put(3, 64, U"Read:");
        s.put(3, 73, U"%");
        s.put(23, 38, U"ESC");
        s.put(23, 52, U"UP/DOWN");
    }
    return s;
}

// problems gathers what parse and check report. pic holds cells only once parse has succeeded.
struct Outcome {
    bool ok;
    std::vector<picture::Problem> problems;
    picture::Picture pic;
};

// check runs only when parse succeeds. Layout faults therefore stop before any cell rule is
// applied. lines receives each row's source line from parse and hands it to check, so cell
// problems can name their line. find_rules is dereferenced directly, so routine must be a listed
// name.
Outcome compile(const std::string& routine, const std::string& text) {
    Outcome out;
    int lines[picture::kRows] = {};
    out.ok = picture::parse(text, out.pic, lines, out.problems);
    if (out.ok)
        out.ok = picture::check(out.pic, *picture::find_rules(routine), lines, out.problems);
    return out;
}

// ShowCloser gets nothing from valid_for, so an all-blank picture is already acceptable for it. On
// failure, the first problem's message is printed beside the routine.
TEST(PictureCompile, AcceptsTheSmallestValidPictureOfEachRoutine) {
    for (const char* routine :
         {"Menu1", "Menu7", "Menu8", "OpenMenu", "ShowReader", "ShowCloser"}) {
        Outcome o = compile(routine, valid_for(routine).text());
        EXPECT_TRUE(o.ok) << routine << ": "
                          << (o.problems.empty() ? "" : o.problems.front().message);
    }
}

// A cell packs the attribute into the high byte and the character into the low byte. So 'E' (0x45)
// under white on black (0x0F) gives 0x0F45. An untouched cell is a space under '.', giving 0x0720.
// Indices are 0-based, so put(3, 5) lands in cells[2][4].
TEST(PictureCompile, CellsCarryCharacterAndAttribute) {
    Source s = valid_for("Menu1");
    s.put(3, 5, U"▓", 'b');
    Outcome o = compile("Menu1", s.text());
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.pic.cells[2][4], 0x1FB2);  // white on blue, dark shade
    EXPECT_EQ(o.pic.cells[9][29], 0x0F45); // the 'E' of "ESC", white on black
    EXPECT_EQ(o.pic.cells[0][0], 0x0720);
}

// Each fault spoils a valid source once. message is a substring expected in the first problem.
struct Fault {
    const char* name;
    const char* routine;
    std::function<void(Source&)> spoil;
    int row, column; // where the first problem must point (0: anywhere)
    const char* message;
};

TEST(PictureCompile, RefusesBrokenPicturesAndSaysWhere) {
    // The blank-zone cases mark each routine's reserved rows: 24 and the box rows for Menu1, rows
    // 1 and 22 outside design 7's band, row 23 for design 8, and row 25 and everything past the 25
    // shown rows for ShowCloser. "UP  DOWN" from column 52 pushes DOWN to column 56, and the
    // problem names 55, where DOWN must start.
    const Fault faults[] = {
        {"art on the toolbar row", "Menu1", [](Source& s) { s.put(24, 10, U"▒"); }, 24, 10,
         "must be blank"},
        {"coloured space in a box row", "Menu3", [](Source& s) { s.put(40, 17, U" ", 'b'); }, 40,
         17, "must be blank"},
        {"art above design 7's band", "Menu7", [](Source& s) { s.put(1, 1, U"█"); }, 1, 1,
         "must be blank"},
        {"art below design 7's band", "Menu7", [](Source& s) { s.put(22, 80, U"█"); }, 22, 80,
         "must be blank"},
        {"art below design 8's band", "Menu8", [](Source& s) { s.put(23, 40, U"░"); }, 23, 40,
         "must be blank"},
        {"art in the chooser's line rows", "OpenMenu", [](Source& s) { s.put(27, 18, U"x"); }, 27,
         18, "must be blank"},
        {"art on the closing prompt's row", "ShowCloser", [](Source& s) { s.put(25, 32, U"P"); },
         25, 32, "must be blank"},
        {"art below the 25 rows shown", "ShowCloser", [](Source& s) { s.put(26, 1, U"#"); }, 26, 1,
         "must be blank"},
        {"blink bit", "Menu1", [](Source& s) { s.put(5, 7, U"*", 'k'); }, 5, 7, "blink"},
        {"design without an Escape line", "Menu2", [](Source& s) { s.put(10, 30, U"esc"); }, 0, 0,
         "ESC"},
        {"chooser heading outside its columns", "OpenMenu",
         [](Source& s) {
             // Clears columns 18–63 with the default attribute. The heading is then redrawn from
             // column 40, so it runs to column 71, past its columns. The problem points at column
             // 18, where those columns begin.
             s.put(22, 18, std::u32string(46, U' '), '.');
             s.put(22, 40, U"M  E  N  U   O  P  T  I  O  N  S");
         },
         22, 18, "heading"},
        {"chooser heading without arrows", "OpenMenu",
         [](Source& s) {
             // Blanks both arrow pairs (columns 18–19 and 56–57). Column 0 in the case means only
             // the row is checked.
             s.put(22, 18, U"  ");
             s.put(22, 56, U"  ");
         },
         22, 0, "arrow"},
        {"author label a column early", "ShowReader",
         [](Source& s) {
             // The label is erased with default-attribute spaces and redrawn one column left, at
             // 23–29. The problem names column 24, where the label must stand.
             s.put(2, 24, U"       ", '.');
             s.put(2, 23, U"Author:");
         },
         2, 24, "Author:"},
        {"writing in the title field", "ShowReader", [](Source& s) { s.put(3, 50, U"x"); }, 3, 50,
         "title field"},
        {"percent sign moved", "ShowReader",
         [](Source& s) {
             // Moves '%' from column 73 to 74. The problem names 73, the required spot.
             s.put(3, 73, U" ", '.');
             s.put(3, 74, U"%");
         },
         3, 73, "%"},
        {"DOWN moved off its click spot", "ShowReader",
         [](Source& s) { s.put(23, 52, U"UP  DOWN"); }, 23, 55, "DOWN"},
        {"column 80 drawn", "ShowReader", [](Source& s) { s.put(2, 80, U"│"); }, 2, 80,
         "column 80"},
        {"text in the viewer's text window", "ShowReader", [](Source& s) { s.put(12, 40, U"~"); },
         12, 40, "must be blank"},
        {"header corner not a box line", "ShowReader", [](Source& s) { s.put(1, 2, U"╔"); }, 1, 2,
         "box"},
        {"glyph outside code page 437", "Menu1", [](Source& s) { s.put(3, 9, U"\u2603"); }, 3, 9,
         "code page 437"},
        {"letter missing from the legend", "Menu1", [](Source& s) { s.attrs[4][11] = 'q'; }, 5, 12,
         "legend"},
        {"short chars row", "Menu1", [](Source& s) { s.chars[6].pop_back(); }, 7, 0, "79 columns"},
        {"long attrs row", "Menu1", [](Source& s) { s.attrs[8] += "."; }, 9, 0, "81 columns"},
        {"a row too few", "Menu1", [](Source& s) { s.chars.pop_back(); }, 0, 0, "49 rows"},
    };
    // Each case starts again from a fresh valid picture, so one fault's spoiling never leaks into
    // the next case.
    for (const Fault& f : faults) {
        Source s = valid_for(f.routine);
        f.spoil(s);
        Outcome o = compile(f.routine, s.text());
        // ASSERT inside the loop ends the whole test at the first case that fails, and names it.
        ASSERT_FALSE(o.ok) << f.name;
        ASSERT_FALSE(o.problems.empty()) << f.name;
        const picture::Problem& p = o.problems.front();
        EXPECT_EQ(p.row, f.row) << f.name;
        if (f.column) {
            EXPECT_EQ(p.column, f.column) << f.name;
        }
        // Messages are matched by substring, so wording around the key phrase may change.
        EXPECT_NE(p.message.find(f.message), std::string::npos) << f.name << ": " << p.message;
    }
}

// Faults in the source's layout are named at their line before any cell is read.
TEST(PictureCompile, RefusesABrokenSourceLayout) {
    // Menu1's valid source is the base. replaced swaps only the first occurrence, so from must
    // occur in good.
    const std::string good = valid_for("Menu1").text();
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        int line; // of the first problem
        const char* message;
    };
    const Case cases[] = {
        {"text before the legend", "stray\n" + good, 1, "text before the first section"},
        {"legend entry without '='", replaced("w = white on black", "w white on black"), 4,
         "legend entries read"},
        {"legend colour unknown", replaced("w = white on black", "w = white on mauve"), 4,
         "legend entries read"},
        {"legend letter twice", replaced("k = 0x8F", "w = 0x8F"), 6, "'w' is in the legend twice"},
        {"no legend", replaced("[legend]\n" + Source().legend, ""), 0, "no [legend] section"},
        {"no attrs layer", good.substr(0, good.find("[attrs]")), 0, "no [attrs] section"},
        {"malformed UTF-8", replaced("[chars]\n ", "[chars]\n\xC3"), 8, "malformed UTF-8"},
    };
    for (const Case& c : cases) {
        const Outcome o = compile("Menu1", c.text);
        ASSERT_FALSE(o.ok) << c.name;
        ASSERT_FALSE(o.problems.empty()) << c.name;
        EXPECT_EQ(o.problems.front().line, c.line) << c.name;
        EXPECT_NE(o.problems.front().message.find(c.message), std::string::npos)
            << c.name << ": " << o.problems.front().message;
    }
}

// A space under yellow on black still counts as blank, because only the character and the
// background decide. By contrast, a space on a blue background fails in the "coloured space"
// fault.
TEST(PictureCompile, ForegroundOfBlankCellsIsFree) {
    Source s = valid_for("Menu1");
    s.legend += "y = yellow on black\n";
    s.put(30, 1, std::u32string(80, U' '), 'y');
    EXPECT_TRUE(compile("Menu1", s.text()).ok);
}

TEST(PictureCompile, ProblemsPointAtTheSourceLine) {
    Source s = valid_for("Menu1");
    s.put(24, 10, U"▒");
    Outcome o = compile("Menu1", s.text());
    ASSERT_FALSE(o.problems.empty());
    // comment, [legend], 4 legend lines, [chars], then row 24 of the layer
    EXPECT_EQ(o.problems.front().line, 7 + 24);
}

// parse and check are called separately so a cell can be overwritten between them. 0x0700 is
// character 0 under the default attribute. Index [4][6] is reported 1-based as row 5, column 7.
// The rest of the picture is valid, so exactly one problem appears.
TEST(PictureCompile, CharacterZeroIsRefused) {
    // No glyph of the source decodes to code 0; the check still guards the table.
    picture::Picture pic;
    Source s = valid_for("ShowCloser");
    int lines[picture::kRows] = {};
    std::vector<picture::Problem> problems;
    ASSERT_TRUE(picture::parse(s.text(), pic, lines, problems));
    pic.cells[4][6] = 0x0700;
    EXPECT_FALSE(picture::check(pic, *picture::find_rules("ShowCloser"), lines, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].row, 5);
    EXPECT_EQ(problems[0].column, 7);
    EXPECT_EQ(problems[0].message, "character 0");
}

// frame_warnings runs on an already accepted picture and never makes it fail. lines is filled with
// 100 + r, so row 5 must report 104; this shows the line comes from the array passed in. The text
// starts at column 10, so the character at 1-based position k is at column 9 + k. For example, the
// 'n' at position 19 lands at column 28.
TEST(PictureCompile, WarnsWhereTextTouchesItsFrame) {
    struct Case {
        std::u32string row_text;
        int warned_column; // 0: no warning
    };
    const Case cases[] = {
        {U"│ ESC to power down│", 19}, // the last letter against the right side
        {U"║Read: ", 2},               // the first letter against the left side
        {U"│ ESC to power down │", 0},
        {U"──┤ title ├──", 0}, // spaced inside its frame
        {U"∙│ ○─┘ 5 ", 0},     // signs and marks beside lines are art, not text
    };
    for (const Case& c : cases) {
        Source s = valid_for("Menu1");
        s.put(5, 10, c.row_text);
        Outcome o = compile("Menu1", s.text());
        ASSERT_TRUE(o.ok);
        int lines[picture::kRows] = {};
        for (int r = 0; r < picture::kRows; ++r)
            lines[r] = 100 + r;
        const auto warnings = picture::frame_warnings(o.pic, lines);
        if (c.warned_column == 0) {
            EXPECT_TRUE(warnings.empty()) << warnings.front().message;
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].row, 5);
        EXPECT_EQ(warnings[0].column, 9 + c.warned_column);
        EXPECT_EQ(warnings[0].line, 104);
        EXPECT_NE(warnings[0].message.find("touches the frame"), std::string::npos);
    }
}

// Lookup is by exact, case-sensitive name, and only the names in kAll resolve. kDesignCount + 1 is
// one design past the last.
TEST(PictureCompile, KnowsTheListedRoutinesOnly) {
    for (const picture_tables::Entry& e : picture_tables::kAll)
        EXPECT_NE(picture::find_rules(e.name), nullptr) << e.name;
    // One design past the last, and a routine's name in another case.
    EXPECT_EQ(picture::find_rules("Menu" + std::to_string(kDesignCount + 1)), nullptr);
    EXPECT_EQ(picture::find_rules("menu1"), nullptr);
}

} // namespace
