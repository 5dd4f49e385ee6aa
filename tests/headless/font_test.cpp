#include <gtest/gtest.h>

#include <algorithm>

#include "hosts/vga/font.h"
#include "platform/cp437.h"

namespace {

const std::vector<uint8_t> kSmiley8 = {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E};
const std::vector<uint8_t> kSmiley16 = {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD,
                                        0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00};

// A ROM image with a font table of `height` at `table_at`: glyph c is filled with the
// byte c, except glyph 1, the face that marks the table.
std::vector<uint8_t> rom_with_table(size_t size, size_t table_at, int height) {
    std::vector<uint8_t> rom(size, 0xEE);
    const auto h = static_cast<size_t>(height);
    for (size_t c = 0; c < 256 && table_at + (c + 1) * h <= size; ++c)
        std::fill_n(rom.begin() + static_cast<long>(table_at + c * h), h, static_cast<uint8_t>(c));
    const std::vector<uint8_t>& face = height == 8 ? kSmiley8 : kSmiley16;
    std::copy(face.begin(), face.end(), rom.begin() + static_cast<long>(table_at + h));
    return rom;
}

struct RomCase {
    size_t size, table_at;
    int height;
    bool found;
};

TEST(Font, RomTableStartsOneGlyphBeforeTheFace) {
    const RomCase cases[] = {
        {8192, 100, 8, true},    {8192, 3000, 16, true},
        {8192, 0, 8, true},      {2047, 0, 8, false}, // cut short: the last glyph does not fit
        {8192, 7000, 16, false},
    };
    for (const RomCase& c : cases) {
        std::optional<render::VgaFont> font =
            render::font_from_rom(rom_with_table(c.size, c.table_at, c.height), c.height);
        ASSERT_EQ(font.has_value(), c.found) << c.size << " " << c.table_at;
        if (!font) continue;
        EXPECT_EQ(font->glyph(0)[0], 0);
        EXPECT_EQ(font->glyph(0xDB)[c.height - 1], 0xDB);
        EXPECT_EQ(font->glyph(255)[0], 255);
    }
}

TEST(Font, RomWithoutTheFaceHasNoTable) {
    EXPECT_FALSE(render::font_from_rom(std::vector<uint8_t>(8192, 0x7E), 8));
    EXPECT_FALSE(render::font_from_rom(rom_with_table(8192, 100, 8), 16));
}

// A PSF font whose glyph i is filled with i and whose Unicode table names glyph i
// by the Unicode point of code page 437 code 255 - i: a reversed order, so a font
// read in file order would show every character wrong.
std::vector<uint8_t> reversed_psf(bool version2, int skip_code) {
    std::vector<uint8_t> d;
    auto le32 = [&d](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const uint8_t height = 8;
    if (version2) {
        le32(0x864AB572);
        le32(0);
        le32(32);
        le32(1); // has a Unicode table
        le32(256);
        le32(height);
        le32(height);
        le32(8);
    } else {
        d = {0x36, 0x04, 0x02, height};
    }
    for (int i = 0; i < 256; ++i)
        d.insert(d.end(), height, static_cast<uint8_t>(i));
    for (int i = 0; i < 256; ++i) {
        int code = 255 - i;
        char32_t cp = code == skip_code ? 0x4E00 : cp437::kUnicode[code];
        if (version2) {
            std::string utf8;
            cp437::append_utf8(utf8, cp);
            d.insert(d.end(), utf8.begin(), utf8.end());
            d.insert(d.end(), {0xFE, 'x', 'y', 0xFF}); // a sequence: never a single point
        } else {
            d.insert(d.end(), {static_cast<uint8_t>(cp), static_cast<uint8_t>(cp >> 8)});
            d.insert(d.end(), {0xFE, 0xFF, 'x', 0, 0xFF, 0xFF});
        }
    }
    return d;
}

TEST(Font, PsfGlyphsAreFoundThroughTheirUnicodeTable) {
    for (bool version2 : {false, true}) {
        std::string error;
        std::optional<render::VgaFont> font =
            render::font_from_psf(reversed_psf(version2, -1), &error);
        ASSERT_TRUE(font) << error;
        EXPECT_EQ(font->glyph(0)[0], 0) << "code 0 is blank";
        for (int c : {0x01, 0x20, 0x41, 0x7F, 0xB0, 0xDB, 0xFF})
            EXPECT_EQ(font->glyph(static_cast<uint8_t>(c))[0], 255 - c)
                << "version2 " << version2 << " code " << c;
    }
}

TEST(Font, PsfErrorsNameWhatIsWrong) {
    std::string error;
    EXPECT_FALSE(render::font_from_psf(reversed_psf(true, 0xDB), &error));
    EXPECT_NE(error.find("DB"), std::string::npos) << error;
    std::vector<uint8_t> short_font = reversed_psf(false, -1);
    short_font.resize(1000);
    EXPECT_FALSE(render::font_from_psf(short_font, &error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    EXPECT_FALSE(render::font_from_psf({'n', 'o', 'p', 'e'}, &error));
    EXPECT_EQ(error, "not a PSF font");
}

// The installed fonts: the ROM's two sets, and the console font that stands in for the
// 8x16 set, which must draw the same face and block.
TEST(Font, InstalledFontsLoad) {
    std::string error;
    const render::VgaFont* rom8 = render::vga_font(8, &error);
    ASSERT_TRUE(rom8) << error;
    EXPECT_TRUE(std::equal(kSmiley8.begin(), kSmiley8.end(), rom8->glyph(1)));
    const render::VgaFont* rom16 = render::vga_font(16, &error);
    ASSERT_TRUE(rom16) << error;
    EXPECT_EQ(rom16->source, render::kVgaBiosRom);

    std::optional<std::vector<uint8_t>> psf = render::read_font_file(render::kConsoleFont);
    ASSERT_TRUE(psf);
    std::optional<render::VgaFont> console = render::font_from_psf(*psf, &error);
    ASSERT_TRUE(console) << error;
    for (int c : {0x01, 0xDB, 0xC9})
        EXPECT_TRUE(std::equal(console->glyph(uint8_t(c)), console->glyph(uint8_t(c)) + 16,
                               rom16->glyph(uint8_t(c))))
            << c;
}

} // namespace
