// SAUCE records read exactly, damaged ones taken as none, and where the art ends.
#include "tools/ansiview/sauce.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ansiview/sauce_record.h"
#include "tools/ansiview/draw.h"
#include "tools/ansiview/info.h"

namespace ansiview {
namespace {

// art_length counts the bytes before the record, its comment block and the 0x1A mark. Without a
// record, the art ends at the first 0x1A, or at the data's end if there is none.
TEST(Sauce, RecordIsNotArt) {
    // A record with every field left as an editor leaves it is 128 bytes: 7 for the signature and
    // version, 35+20+20+8 for the text, 4+1+1+2+2+4 for the numbers, 1 for the comment count, 1
    // for the flags and 22 for the font.
    std::string sauce = testsauce::record({});
    // A well-formed comment block with one line, which the default record does not claim, since
    // its count is 0.
    std::string comment = "COMNT" + std::string(64, 'c');
    testsauce::Fields one_comment;
    one_comment.comments = {"c"};
    struct Case {
        const char* what;
        std::string data;
        // The art_length expected for data.
        size_t art;
    };
    // A braced list is evaluated in order, so only the last record sees the replace that turns
    // version "00" into "01". The cases before it copy the record unchanged. A truncated record,
    // an unknown version or an unclaimed comment block still ends the art at the mark, and a whole
    // record ends it even with no mark.
    const Case cases[] = {
        {"no record", "\x1b[31mart\x1a more", 8},
        {"no record, no mark", "\x1b[31mart", 8},
        {"record after EOF mark", "art\x1a" + sauce, 3},
        {"comment block before it", "art\x1a" + testsauce::record(one_comment), 3},
        {"comment block the count does not name", "art\x1a" + comment + sauce, 3},
        {"record without EOF mark", "art" + sauce, 3},
        {"only a record", sauce, 0},
        {"shorter than a record", "SAUCE", 5},
        {"truncated after an EOF mark", "art\x1a" + sauce.substr(0, 100), 3},
        {"unknown version", "art\x1a" + sauce.replace(5, 2, "01"), 3},
        {"the word in the art's text", "HOT SAUCE", 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(art_length(c.data), c.art) << c.what;
}

// A piece's record with its names filled in.
testsauce::Fields nightfall() {
    testsauce::Fields f;
    f.title = "Nightfall";
    f.author = "ink";
    f.group = "zorv";
    return f;
}

// Text fields come back with their padding, and sauce_text strips it for display.
TEST(Sauce, FieldsReadAsStoredWithTheirPadding) {
    testsauce::Fields f = nightfall();
    f.file_size = 1234;
    f.tinfo1 = 160;
    f.flags = testsauce::kIce | testsauce::kNinePixels | testsauce::kLegacyAspect;
    f.font = "IBM VGA50";
    // One line fills all 64 bytes, and an empty one becomes 64 spaces.
    f.comments = {"first line", std::string(64, 'x'), ""};
    Sauce s;
    ASSERT_EQ(read_sauce("art\x1a" + testsauce::record(f), &s), SauceStatus::kFound);
    EXPECT_EQ(s.title, testsauce::padded("Nightfall", 35));
    EXPECT_EQ(sauce_text(s.title), "Nightfall");
    // "ink" padded to the field's 20 bytes.
    EXPECT_EQ(s.author.size(), 20u);
    EXPECT_EQ(sauce_text(s.group), "zorv");
    EXPECT_EQ(s.date, "20261213");
    EXPECT_EQ(s.file_size, 1234u);
    // The font field keeps its NUL padding as stored.
    EXPECT_EQ(s.font, testsauce::padded("IBM VGA50", 22, '\0'));
    ASSERT_EQ(s.comments.size(), 3u);
    EXPECT_EQ(s.comments[0], testsauce::padded("first line", 64));
    EXPECT_EQ(s.comments[1], std::string(64, 'x'));
    EXPECT_EQ(s.comments[2], std::string(64, ' '));
    EXPECT_FALSE(s.comments_missing);
    // art_end is the offset of the 0x1A mark, so 3 for "art".
    EXPECT_EQ(s.art_end, 3u);
    // width comes from tinfo1, and kNinePixels gives letter_width 9.
    EXPECT_EQ(s.width(), 160);
    EXPECT_TRUE(s.ice());
    EXPECT_EQ(s.letter_width(), 9);
    EXPECT_TRUE(s.legacy_aspect());
}

// A count that names more lines than stand before the record: the record is kept, its
// comments are not made up from the art.
TEST(Sauce, CommentCountWithoutItsBlock) {
    // A count of 200 would need a block of 5 + 200 * 64 = 12805 bytes, but only 301 bytes stand
    // before the record.
    testsauce::Fields f;
    f.comment_count = 200;
    Sauce s;
    const std::string data = std::string(300, 'a') + "\x1a" + testsauce::record(f);
    ASSERT_EQ(read_sauce(data, &s), SauceStatus::kFound);
    EXPECT_TRUE(s.comments.empty());
    EXPECT_TRUE(s.comments_missing);
    // The mark still ends the art after 300 bytes, and no comment is read from them.
    EXPECT_EQ(s.art_end, 300u);
}

// The hints by the flags and types that carry them.
TEST(Sauce, Hints) {
    using testsauce::Fields;
    // A width or letter_width of 0 means the record gives no such hint.
    struct Case {
        const char* what;
        uint8_t data_type, file_type, flags;
        uint16_t tinfo1;
        int width, letter_width;
        bool ice, aspect;
    };
    // Flags 0x06 set both letter-spacing bits and 0x10 sets the square-pixel aspect value, so
    // neither gives a hint. Binary text takes its width from file_type: 80 gives 160 columns. XBin
    // takes width from tinfo1 and ignores the flags. A RIP script gives no hint even with tinfo1
    // and flags set.
    const Case cases[] = {
        {"ANSI, no flags", 1, 1, 0, 80, 80, 0, false, false},
        {"ANSI, 8 pixels", 1, 1, testsauce::kEightPixels, 132, 132, 8, false, false},
        {"ASCII, 9 pixels, iCE", 1, 0, testsauce::kNinePixels | testsauce::kIce, 40, 40, 9, true,
         false},
        {"letter spacing 11 is invalid", 1, 1, 0x06, 80, 80, 0, false, false},
        {"square pixels", 1, 1, 0x10, 80, 80, 0, false, false},
        {"binary text: width from the file type", 5, 80, testsauce::kIce, 0, 160, 0, true, false},
        {"XBin: width, no flags", 6, 0, testsauce::kIce, 100, 100, 0, false, false},
        {"RIP script: no hints", 1, 3, testsauce::kIce | testsauce::kNinePixels, 640, 0, 0, false,
         false},
    };
    for (const Case& c : cases) {
        Fields f;
        f.data_type = c.data_type;
        f.file_type = c.file_type;
        // The legacy-aspect bit is set only in the cases that expect legacy_aspect.
        f.flags = c.flags | (c.aspect ? testsauce::kLegacyAspect : 0);
        f.tinfo1 = c.tinfo1;
        Sauce s;
        // A record with no art and no mark before it is still found.
        ASSERT_EQ(read_sauce(testsauce::record(f), &s), SauceStatus::kFound) << c.what;
        EXPECT_EQ(s.width(), c.width) << c.what;
        EXPECT_EQ(s.letter_width(), c.letter_width) << c.what;
        EXPECT_EQ(s.ice(), c.ice) << c.what;
        EXPECT_EQ(s.legacy_aspect(), c.aspect) << c.what;
    }
}

// Whatever the bytes at a file's end, reading never goes past them.
TEST(Sauce, AnyTailIsSafe) {
    // With two comment lines the whole file is 4 + 5 + 128 + 128 = 265 bytes.
    testsauce::Fields f;
    f.comments = {"a", "b"};
    const std::string whole = "art\x1a" + testsauce::record(f);
    // cut runs up to whole.size() inclusive, so the full file is tried as well as every shorter
    // prefix.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        const std::string data = whole.substr(0, cut);
        Sauce s;
        const SauceStatus status = read_sauce(data, &s);
        EXPECT_LE(art_length(data), data.size()) << cut;
        // Each shorter prefix cuts the record, so only the whole file is read as found.
        EXPECT_EQ(status == SauceStatus::kFound, cut == whole.size()) << cut;
    }
}

// The date is printed with dashes. An escape in a comment line is shown as an arrow, and the
// comment count is the number of lines read.
TEST(Sauce, Description) {
    testsauce::Fields f = nightfall();
    f.file_size = 3;
    f.tinfo1 = 132;
    f.tinfo2 = 40;
    f.flags = testsauce::kIce | testsauce::kNinePixels;
    f.font = "IBM VGA";
    f.comments = {"drawn at night", "\x1b[2J"};
    EXPECT_EQ(describe("a.ans", "art\x1a" + testsauce::record(f)),
              "a.ans\n"
              "  title     Nightfall\n"
              "  author    ink\n"
              "  group     zorv\n"
              "  date      2026-12-13\n"
              "  size      3 bytes\n"
              "  type      ANSI\n"
              "  width     132 columns, 40 lines\n"
              "  flags     iCE colours, 9-pixel letters\n"
              "  font      IBM VGA\n"
              "  comments  2 lines\n"
              "            drawn at night\n"
              "            ←[2J\n");
    // A control character in the file name is shown as \x1B, and with no record only the size is
    // given.
    EXPECT_EQ(describe("b\x1b.ans", "plain"),
              "b\\x1B.ans\n  no SAUCE record\n  size      5 bytes\n");
    // A signature and version after the mark, but too few bytes for a record: 3 + 1 + 11 = 15
    // bytes, reported as damaged.
    EXPECT_EQ(describe("c.ans", "art\x1aSAUCE00 cut"),
              "c.ans\n  a damaged SAUCE record, not used\n  size      15 bytes\n");
}

// The command line over the record: each hint followed unless an option says otherwise.
TEST(Sauce, OptionsOverrideHints) {
    // The font "IBM VGA50" hints at 50 rows of an 8-pixel-high font.
    testsauce::Fields f;
    f.flags = testsauce::kIce | testsauce::kNinePixels | testsauce::kLegacyAspect;
    f.font = "IBM VGA50";
    const std::string hinted = "x\x1a" + testsauce::record(f);
    Args none;
    Settings s = settings_for_file(none, hinted, "a.ans");
    EXPECT_EQ(s.rows, 50);
    EXPECT_EQ(s.look.font_height, 8);
    EXPECT_EQ(s.look.cell.letter_width, 9);
    EXPECT_TRUE(s.look.cell.ice);
    EXPECT_TRUE(s.look.aspect);
    EXPECT_EQ(s.note, "");

    // Each field set here overrides the matching hint. With rows marked as given, the font hint no
    // longer brings 50 rows or the 8-pixel font.
    Args over;
    over.rows_given = true;
    over.ice = false;
    over.letter_width = 8;
    over.aspect = false;
    s = settings_for_file(over, hinted, "a.ans");
    EXPECT_EQ(s.rows, 25);
    EXPECT_EQ(s.look.font_height, 16);
    EXPECT_EQ(s.look.cell.letter_width, 8);
    EXPECT_FALSE(s.look.cell.ice);
    EXPECT_FALSE(s.look.aspect);

    // A font that is not available leaves the 16-pixel font and a note naming the file and the
    // font.
    f.font = "Amiga Topaz 1";
    s = settings_for_file(none, "x\x1a" + testsauce::record(f), "a.ans");
    EXPECT_EQ(s.look.font_height, 16);
    EXPECT_EQ(s.note, "a.ans: font \"Amiga Topaz 1\" is not here, drawn in IBM VGA");
}

} // namespace
} // namespace ansiview
