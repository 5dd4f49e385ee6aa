// Art made of cells: which format a file is, binary text and XBin decoded.
#include "tools/ansiview/formats.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ansiview/sauce_record.h"
#include "tests/ansiview/xbin_file.h"

namespace ansiview {
namespace {

// Only the last extension of the file name's own part counts, and case does not matter. That is
// why a.bin.ans, a.bin/piece and a bare "bin" stay ANSI. An XBIN mark at the start is enough
// without a name, and a found SAUCE record outranks the name either way.
TEST(ArtFormats, ByRecordMarkAndName) {
    testsauce::Fields bin;
    // Data type 5 here comes out as binary text even under a .ans name, and data type 6 as XBin,
    // as the cases below check.
    bin.data_type = 5;
    bin.file_type = 40;
    testsauce::Fields xb;
    xb.data_type = 6;
    struct Case {
        std::string name, data;
        ArtFormat format;
    };
    const Case cases[] = {
        {"a.ans", "art", ArtFormat::kAnsi},
        {"a.bin", "A\x07", ArtFormat::kBinaryText},
        {"PACK/A.BIN", "A\x07", ArtFormat::kBinaryText},
        {"a.xb", "", ArtFormat::kXBin},
        {"a.Xb", "", ArtFormat::kXBin},
        {"a.bin.ans", "art", ArtFormat::kAnsi},
        {"a.bin/piece", "art", ArtFormat::kAnsi},
        {"bin", "art", ArtFormat::kAnsi},
        {"piece", "XBIN\x1a...", ArtFormat::kXBin},
        {"a.ans", "A\x07\x1a" + testsauce::record(bin), ArtFormat::kBinaryText},
        {"a.ans", "x\x1a" + testsauce::record(xb), ArtFormat::kXBin},
        {"a.bin", "art\x1a" + testsauce::record({}), ArtFormat::kAnsi}, // the record says ANSI
        {"a.PCB", "@X1Fart", ArtFormat::kPcBoard},
    };
    for (const Case& c : cases) {
        Sauce s;
        // A record is handed to format_of only when read_sauce reports kFound. Otherwise it gets
        // nullptr and must judge by name and content alone.
        const bool found = read_sauce(c.data, &s) == SauceStatus::kFound;
        EXPECT_EQ(format_of(c.name, found ? &s : nullptr, c.data), c.format) << c.name;
    }
}

// not_art returns an empty string for art and otherwise a reason. Without a record, zip, GIF and
// ELF signatures are refused. With a record, types 1 and 5 pass and types 2 and 8 give the
// record's own reason, even when the content is a GIF.
TEST(ArtFormats, NoArt) {
    struct Case {
        std::string data;
        uint8_t record_type; // 0: no record
        std::string why;
    };
    const Case cases[] = {
        {"\x1b[0mart", 0, ""},
        {"PK\x03\x04...", 0, "it is a zip archive"},
        {"GIF89a...", 0, "it is a GIF picture"},
        {"\x7f"
         "ELF\x02",
         0, "it is a program"},
        {"art", 1, ""},
        {"art", 5, ""},
        {"GIF89a", 2, "its SAUCE record says it is a bitmap picture"},
        {"x", 8, "its SAUCE record says it is a program"},
    };
    for (const Case& c : cases) {
        testsauce::Fields f;
        f.data_type = c.record_type;
        // A record_type of 0 means the data goes in bare. Otherwise the record is appended after a
        // 0x1A byte.
        const std::string data = c.record_type ? c.data + "\x1a" + testsauce::record(f) : c.data;
        Sauce s;
        const bool found = read_sauce(data, &s) == SauceStatus::kFound;
        EXPECT_EQ(not_art(found ? &s : nullptr, data), c.why) << c.data;
    }
}

// @X takes two hex digits, background then foreground, and each code starts from 0. In @X1F,
// background 1 gives 44 and F (8 plus 7) gives bold and 37. In @X46, red 4 becomes ANSI 41 and
// brown 6 becomes 33. A background of 8 or more adds blink (5). A lowercase x, a non-hex digit or
// a single digit is left as text.
TEST(ArtFormats, PcBoardCodesAsAnsi) {
    struct Case {
        std::string pcb, ansi;
    };
    const Case cases[] = {
        {"@X1Fhi", "\x1b[0;1;37;44mhi"}, // white on blue
        {"@X8c!", "\x1b[0;1;5;31;40m!"}, // light red, blink (or bright black) background
        {"@X46", "\x1b[0;33;41m"},       // brown on red: VGA's order made ANSI's
        {"@CLS@x", "\x1b[2Jx"},
        {"@x1F @XG0 @X1", "@x1F @XG0 @X1"}, // not codes
        {"mail@X", "mail@X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcboard_to_ansi(c.pcb), c.ansi) << c.pcb;
}

// With width 3, the nine bytes hold four whole character/attribute pairs plus a lone 'E', which is
// dropped. Four cells fill one row and one cell of a second row, and the remaining two cells are
// padded with a space on 0x07. One byte at width 80 holds no whole cell and is refused.
TEST(ArtFormats, BinaryTextRowsAndALastRowCutShort) {
    Cells out;
    std::string error;
    ASSERT_TRUE(decode_binary_text("A\x1f"
                                   "B\x2e"
                                   "C\x3d"
                                   "D\x4c"
                                   "E",
                                   3, out, &error))
        << error;
    EXPECT_EQ(out.rows, 2);
    EXPECT_EQ(out.cols, 3);
    const std::vector<uint8_t> want = {'A', 0x1f, 'B', 0x2e, 'C', 0x3d,
                                       'D', 0x4c, ' ', 0x07, ' ', 0x07};
    EXPECT_EQ(out.cells, want);
    EXPECT_FALSE(decode_binary_text("A", 80, out, &error));
    EXPECT_EQ(error, "holds no cells");
}

// The piece is 70 by 3. Row 0 is 70 identical cells, longer than 64, so it is split. Row 1 changes
// the character under a fixed 0x1E. Row 2 fixes 0xB0 and lets the attribute, i cut to a byte,
// change.
testxbin::Piece sample_piece() {
    testxbin::Piece p;
    p.width = 70;
    p.height = 3;
    // Runs of every kind: both bytes repeated, the character, the attribute, neither,
    // and a run longer than 64 cells.
    for (int i = 0; i < p.width * p.height; ++i) {
        const int row = i / p.width;
        const auto ch = static_cast<uint8_t>(row == 0 ? 0xDB : row == 1 ? 'A' + i % 26 : 0xB0);
        const uint8_t attr = row == 1 ? 0x1E : static_cast<uint8_t>(row == 2 ? i : 0x4F);
        p.cells.push_back(ch);
        p.cells.push_back(attr);
    }
    return p;
}

TEST(ArtFormats, XBinPlainAndCompressedAlike) {
    testxbin::Piece p = sample_piece();
    // The 48 palette bytes are 16 colours of three six-bit parts, byte i holding 63 - i. Widening
    // by v<<2 | v>>4 turns 63 into 0xFF. Colour 15's blue is byte 47, giving 16, and colour 1's
    // red is byte 3, giving 60.
    p.palette.clear();
    for (int i = 0; i < 48; ++i)
        p.palette += static_cast<char>(63 - i);
    p.font_height = 8;
    // 256 glyphs of 8 rows, byte i being i*7, so row 0 of glyph 1 is byte 8, giving 56.
    for (int i = 0; i < 8 * 256; ++i)
        p.font += static_cast<char>(i * 7);
    for (bool compressed : {false, true}) {
        p.compressed = compressed;
        Cells out;
        std::string error;
        ASSERT_TRUE(decode_xbin(testxbin::file(p), out, &error)) << error;
        EXPECT_EQ(out.cols, 70);
        EXPECT_EQ(out.rows, 3);
        EXPECT_EQ(out.cells, p.cells) << "compressed " << compressed;
        ASSERT_TRUE(out.palette.has_value());
        EXPECT_EQ((*out.palette)[0].r, 0xFF); // 63, widened as the DAC does
        EXPECT_EQ((*out.palette)[15].b, 16 << 2 | 16 >> 4);
        EXPECT_EQ((*out.palette)[1].r, 60 << 2 | 60 >> 4);
        ASSERT_TRUE(out.font.has_value());
        EXPECT_EQ(out.font->height, 8);
        EXPECT_EQ(out.font->glyph(1)[0], static_cast<uint8_t>(8 * 7));
        EXPECT_EQ(out.note, "");
    }
}

// Artworx: the 16 text colours picked from its 64 as the EGA numbers them, its font,
// 80 columns; a file cut before its cells is refused.
TEST(ArtFormats, Artworx) {
    // The built file is one byte 0x01, then 64 palette entries of three equal bytes i, then 4096
    // font bytes of i/16, so every row of glyph g holds g. Two cells follow, making one row at 80
    // columns.
    std::string adf = "\x01";
    for (int i = 0; i < 64; ++i)
        adf += std::string(3, static_cast<char>(i));
    for (int i = 0; i < 4096; ++i)
        adf += static_cast<char>(i / 16);
    adf += "A\x1f"
           "B\x2e";
    Cells out;
    std::string error;
    ASSERT_TRUE(decode_artworx(adf, out, &error)) << error;
    EXPECT_EQ(out.cols, 80);
    EXPECT_EQ(out.rows, 1);
    // Cells alternate character and attribute, so index 2 is the second cell's character.
    EXPECT_EQ(out.cells[2], 'B');
    ASSERT_TRUE(out.palette && out.font);
    // Text colour 6 takes entry 20 and colour 8 takes entry 56, per the test's comment. A cut at
    // 4000 bytes ends inside the font, before any cell.
    EXPECT_EQ((*out.palette)[6].r, 20 << 2 | 20 >> 4); // brown is colour 20
    EXPECT_EQ((*out.palette)[8].g, 56 << 2 | 56 >> 4);
    EXPECT_EQ(out.font->glyph(0x41)[3], 0x41);
    EXPECT_FALSE(decode_artworx(adf.substr(0, 4000), out, &error));
    EXPECT_FALSE(error.empty());
}

// Data that stops early leaves blank cells; a header that is no XBin, or a size no
// canvas here takes, is refused.
TEST(ArtFormats, XBinCutShortOrRefused) {
    testxbin::Piece p = sample_piece();
    for (bool compressed : {false, true}) {
        p.compressed = compressed;
        const std::string whole = testxbin::file(p);
        // Starting at 11 bytes, 11 is accepted and 10 is refused below. Cuts then step by 7 into
        // the cells. Each cut must still yield all 70 by 3 cells, the last one's character, at
        // size - 2, being blank.
        for (size_t cut = 11; cut < whole.size(); cut += 7) {
            Cells out;
            std::string error;
            ASSERT_TRUE(decode_xbin(whole.substr(0, cut), out, &error)) << cut;
            ASSERT_EQ(out.cells.size(), p.cells.size()) << cut;
            EXPECT_EQ(out.cells[out.cells.size() - 2], ' ') << cut;
        }
    }
    struct Case {
        const char* what;
        std::string data;
    };
    // These copies keep compressed set to true, left over from the loop's last pass. wide exceeds
    // 255 columns, and empty has no rows.
    testxbin::Piece wide = p, empty = p, tall_font = p;
    wide.width = 300;
    empty.height = 0;
    const Case refused[] = {
        {"no mark", "XBIM\x1a" + std::string(20, '\0')},
        {"header cut", testxbin::file(p).substr(0, 10)},
        {"wider than 255", testxbin::file(wide)},
        {"no rows", testxbin::file(empty)},
        {"font cut", testxbin::file([] {
             testxbin::Piece f = sample_piece();
             f.font = std::string(100, 'x');
             return f;
         }())},
    };
    for (const Case& c : refused) {
        Cells out;
        std::string error;
        EXPECT_FALSE(decode_xbin(c.data, out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
} // namespace ansiview
