// The compiled pictures keep blank what the menus, the chooser, the viewer and the
// shutdown draw into, and carry the labels those parts click on or write beside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/pictures/pictures.h"

using namespace picture_tables;

namespace {

// Formats a 1-based position for failure messages.
std::string where(const Entry& e, int row, int col) {
    return std::string(e.name) + " row " + std::to_string(row) + " column " + std::to_string(col);
}

// Applies the compiler's blink-bit and character-0 checks again, this time to the tables the build
// produced. Bit 0x8000 is the attribute's top bit, and a low byte of 0 is character 0.
TEST(PictureTables, NoBlinkNoCharacterZero) {
    for (const Entry& e : kAll)
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) {
                uint16_t v = cell(e, r, c);
                ASSERT_EQ(v & 0x8000, 0) << where(e, r, c) << ": blink bit";
                ASSERT_NE(v & 0xFF, 0) << where(e, r, c) << ": character 0";
            }
}

// A row may hold drawing only if it lies inside the art band and within the rows the routine
// shows. For a 25-row routine, rows 26–50 must therefore be blank whatever art_last says.
TEST(PictureTables, RowsOutsideTheArtAreBlank) {
    for (const Entry& e : kAll)
        for (int r = 1; r <= kRows; ++r) {
            if (r >= e.art_first && r <= e.art_last && r <= e.shown_rows) continue;
            for (int c = 1; c <= kCols; ++c)
                ASSERT_TRUE(blank(cell(e, r, c))) << where(e, r, c);
        }
}

// Checking both ends keeps art_first and art_last from being set wider than the drawing.
TEST(PictureTables, ArtRowsAreDrawn) {
    // The first and last art row of each picture hold something: the art fills its band.
    for (const Entry& e : kAll)
        for (int r : {e.art_first, e.art_last}) {
            bool drawn = false;
            for (int c = 1; c <= kCols; ++c)
                drawn = drawn || !blank(cell(e, r, c));
            EXPECT_TRUE(drawn) << e.name << " row " << r;
        }
}

// The first eight entries are taken as the designs. Rows are joined with '\n', so a match cannot
// span a row break. The text is raw code page 437 bytes, and ASCII matches directly.
TEST(PictureTables, EveryDesignTellsThatEscapeQuitsAndNamesTheIssue) {
    for (int i = 0; i < 8; ++i) {
        const Entry& e = kAll[i];
        std::string art;
        for (int r = e.art_first; r <= e.art_last; ++r)
            art += text(e, r, 1, kCols) + "\n";
        EXPECT_NE(art.find("ESC"), std::string::npos) << e.name;
        EXPECT_NE(art.find("#5"), std::string::npos) << e.name;
    }
}

// Rows 1–23 hold 1840 cells. Only the low byte is compared, and spaces are skipped, so two designs
// may share fewer than 400 drawn characters.
TEST(PictureTables, DesignsDifferInTheirDrawing) {
    // Same characters with other colours would not be a design of its own.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) {
            int same = 0;
            for (int k = 0; k < 23 * kCols; ++k)
                same += (kAll[i].cells[k] & 0xFF) == (kAll[j].cells[k] & 0xFF) &&
                        (kAll[i].cells[k] & 0xFF) != 0x20;
            EXPECT_LT(same, 400) << kAll[i].name << " and " << kAll[j].name;
        }
}

// kAll[8] is the chooser by list order. Its row 22 is read over columns 18–63, that is 46
// characters.
TEST(PictureTables, ChooserHeadingBetweenArrowsInItsColumns) {
    const Entry& e = kAll[8];
    const std::string heading = "M  E  N  U   O  P  T  I  O  N  S";
    const std::string row = text(e, 22, 18, 63 - 18 + 1);
    size_t at = row.find(heading);
    ASSERT_NE(at, std::string::npos) << row;
    // Several arrow codes from the table count, as well as ASCII '<' and '>'. The arrows must lie
    // anywhere left of the heading and anywhere right of it, within those columns.
    auto arrow = [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u == 0x10 || u == 0x11 || u == 0xAE || u == 0xAF || c == '<' || c == '>';
    };
    EXPECT_TRUE(std::any_of(row.begin(), row.begin() + static_cast<long>(at), arrow));
    EXPECT_TRUE(
        std::any_of(row.begin() + static_cast<long>(at + heading.size()), row.end(), arrow));
}

// kAll[9] is the reader. Its labels must start at exactly these columns. The fields beside them
// (columns 32–62 on rows 2–3, and 69–72 before '%') must stay blank, as must columns 1 and 80 on
// rows 1–25 and all of rows 5–21.
TEST(PictureTables, ReaderFrameLabelsStandWhereTheViewerLooks) {
    const Entry& e = kAll[9];
    struct Label {
        int row, col;
        const char* text;
    };
    const Label labels[] = {{2, 24, "Author:"}, {3, 24, "Title :"}, {3, 64, "Read:"}, {3, 73, "%"},
                            {23, 38, "ESC"},    {23, 52, "UP"},     {23, 55, "DOWN"}};
    for (const Label& l : labels)
        EXPECT_EQ(text(e, l.row, l.col, static_cast<int>(std::strlen(l.text))), l.text)
            << "row " << l.row << " column " << l.col;

    struct Blank {
        int row, first, last;
    };
    const Blank blanks[] = {{2, 32, 62}, {3, 32, 62}, {3, 69, 72}};
    for (const Blank& b : blanks)
        for (int c = b.first; c <= b.last; ++c)
            EXPECT_TRUE(blank(cell(e, b.row, c))) << where(e, b.row, c);
    for (int r = 1; r <= 25; ++r) {
        EXPECT_TRUE(blank(cell(e, r, 1))) << where(e, r, 1);
        EXPECT_TRUE(blank(cell(e, r, 80))) << where(e, r, 80);
    }
    for (int r = 5; r <= 21; ++r)
        for (int c = 1; c <= kCols; ++c)
            ASSERT_TRUE(blank(cell(e, r, c))) << where(e, r, c);
}

// Columns 2 and 79 of the box rows 1, 4, 22 and 23 must hold one of the single-line box bytes
// listed. This matches the compiler refusing a double-line corner.
TEST(PictureTables, ReaderHeaderAndFooterAreSingleLineBoxes) {
    const Entry& e = kAll[9];
    const std::string single = "\xB3\xB4\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xD9\xDA";
    for (int r : {1, 4, 22, 23})
        for (int c : {2, 79})
            EXPECT_NE(single.find(static_cast<char>(cell(e, r, c) & 0xFF)), std::string::npos)
                << where(e, r, c);
}

// kAll[10] is the closing screen. all_text covers all 50 rows, so the phrases may stand on any
// row.
TEST(PictureTables, ClosingScreenNamesTheBoardAndItsNumber) {
    const std::string all = all_text(kAll[10]);
    EXPECT_NE(all.find("The Lantern Basement"), std::string::npos);
    EXPECT_NE(all.find("World HQ"), std::string::npos);
    EXPECT_NE(all.find("#5"), std::string::npos);
    // The board's number as the site list and the adverts give it, in the 555 range
    // kept free for fiction.
    EXPECT_NE(all.find("+1 (555) 013-0147"), std::string::npos) << all;
}

} // namespace
