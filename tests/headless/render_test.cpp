/*
 * Checks the headless renderer against independent readers: screen_text must turn code page 437
 * cells into one line of Unicode a row, screen_attributes must give two hex digits a cell, and
 * write_png pictures are decoded to RGB with libpng's simplified API and probed cell by cell for
 * the VGA colours. Screen builds the two-byte cell arrays every renderer call takes, and
 * write_png_file routes them through tool_output::write_file as tools do. pack_text_row is
 * compared with draw_cell for 65,520 character and attribute pairs, and write_png must refuse a
 * zero row count and an unsupported font height.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/vga/cell.h"
#include "hosts/vga/font.h"
#include "hosts/headless/render.h"
#include "tools/output/output_file.h"

namespace {

constexpr int kCols = 80;

// Rows of 80 cells, two bytes each (character, then attribute), starting as spaces in 0x07.
struct Screen {
    int rows;
    std::vector<uint8_t> cells;

    explicit Screen(int n) : rows(n), cells(static_cast<size_t>(kCols * n * 2)) {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
    }
    // Writes code page 437 bytes at 1-based (col, row).
    void put(int col, int row, const std::string& bytes, uint8_t attr) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Cell (col, row) starts at ((row - 1) * 80 + col - 1) * 2: (80, 25) is byte 3998, the
            // last cell of 4000 bytes.
            size_t at = static_cast<size_t>(((row - 1) * kCols + col - 1) * 2) + i * 2;
            cells[at] = static_cast<uint8_t>(bytes[i]);
            cells[at + 1] = attr;
        }
    }
};

// Splits at each line feed, dropping the feed; text after the last feed is not returned and the
// EXPECT flags it. Empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    EXPECT_EQ(start, text.size()) << "text must end with a line feed";
    return out;
}

std::string rstrip(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

TEST(Render, TextShowsCodePage437AsUnicodeOneLinePerRow) {
    Screen s(25);
    s.put(1, 1, "\xC9\xCD\xCD\xBB", 0x1F);
    s.put(1, 2,
          "\xBA"
          "Hi\xBA",
          0x1F);
    s.put(1, 3, "\xC8\xCD\xCD\xBC", 0x1F);
    s.put(80, 25, "\x01", 0x0E);
    std::vector<std::string> rows = lines(render::screen_text(s.cells.data(), s.rows));
    ASSERT_EQ(rows.size(), 25u);
    // Every row is padded to 80 columns, so rstrip drops the padding before comparing.
    EXPECT_EQ(rstrip(rows[0]), "╔══╗");
    EXPECT_EQ(rstrip(rows[1]), "║Hi║");
    EXPECT_EQ(rstrip(rows[2]), "╚══╝");
    EXPECT_EQ(rows[3], std::string(80, ' '));
    EXPECT_EQ(rows[24], std::string(79, ' ') + "☺");
}

TEST(Render, AttributePlaneHasTwoHexDigitsPerCell) {
    Screen s(50);
    s.put(1, 1, "AB", 0x1F);
    s.put(80, 50, "C", 0x8C);
    std::vector<std::string> rows = lines(render::screen_attributes(s.cells.data(), s.rows));
    ASSERT_EQ(rows.size(), 50u);
    // Two cells of 1F and then the 07 of the blank third cell; 80 cells at two digits each make
    // 160 characters.
    EXPECT_EQ(rows[0].substr(0, 6), "1F1F07");
    EXPECT_EQ(rows[0].size(), 160u);
    // substr(156) is the last two cells: a blank 07, then 8C.
    EXPECT_EQ(rows[49].substr(156), "078C");
}

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb at(unsigned x, unsigned y) const {
        // Three bytes a pixel, row by row: (8, 16) in a 640-wide picture starts at (16 * 640 + 8)
        // * 3.
        const uint8_t* p = &rgb[(y * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// The PNG of the cells as a tool writes it into `path`.
bool write_png_file(const std::string& path, const uint8_t* cells, int rows, int font_height,
                    std::string* error) {
    const auto png = [&](std::FILE* out, std::string* why) {
        return render::write_png(out, cells, rows, font_height, why);
    };
    return tool_output::write_file(path, png, error);
}

// begin_read reads only the header; format has to be set to PNG_FORMAT_RGB before PNG_IMAGE_SIZE
// and finish_read, so the buffer is sized for 3 bytes a pixel and libpng expands the palette into
// it. A stride of 0 means packed rows, and a failure is reported and leaves the picture empty or
// partly read.
Picture read_png(const std::string& path) {
    Picture pic;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return pic;
    }
    image.format = PNG_FORMAT_RGB;
    pic.width = image.width;
    pic.height = image.height;
    pic.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr))
        ADD_FAILURE() << path << ": " << image.message;
    return pic;
}

// Every pixel of text cell (col, row), 1-based, has this colour.
void expect_cell_filled(const Picture& pic, int col, int row, int font_height, Rgb colour) {
    // Counts every pixel of the 8-by-font_height box that differs, so one failure reports the
    // cell's whole mismatch.
    int wrong = 0;
    for (int y = 0; y < font_height; ++y)
        for (int x = 0; x < 8; ++x)
            if (!(pic.at(static_cast<unsigned>((col - 1) * 8 + x),
                         static_cast<unsigned>((row - 1) * font_height + y)) == colour))
                ++wrong;
    EXPECT_EQ(wrong, 0) << "cell " << col << "," << row;
}

// Parameters are (text rows, font height); both pairs below make a 640 by 400 picture. TearDown
// removes the file even after a failed ASSERT.
class PngTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    std::string path_ = (std::filesystem::temp_directory_path() /
                         ("render_test_" + std::to_string(::getpid()) + ".png"))
                            .string();
    void TearDown() override { std::remove(path_.c_str()); }
};

TEST_P(PngTest, CellsFillTheirBoxInTheVgaColours) {
    auto [rows, font_height] = GetParam();
    Screen s(rows);
    s.put(1, 1, "\xDB", 0x1E);     // full block, yellow on blue
    s.put(2, 1, " ", 0x4F);        // blank on red
    // 0x8C sets the blink bit over foreground C; the full block shows that foreground, light red.
    s.put(3, 1, "\xDB", 0x8C);     // blinking light red: drawn in its "on" look
    // 0xC0 has the blink bit and background 4: the cell is red AA0000, not the bright red of
    // background C.
    s.put(4, 1, " ", 0xC0);        // blink bit is not a bright background
    s.put(80, rows, "\xDB", 0x0D); // last cell, light magenta
    s.put(5, 1, "\x01", 0x0F);     // the smiling face, white on black
    std::string error;
    ASSERT_TRUE(write_png_file(path_, s.cells.data(), rows, font_height, &error)) << error;

    Picture pic = read_png(path_);
    ASSERT_EQ(pic.width, 640u);
    ASSERT_EQ(pic.height, 400u);
    expect_cell_filled(pic, 1, 1, font_height, {0xFF, 0xFF, 0x55});
    expect_cell_filled(pic, 2, 1, font_height, {0xAA, 0x00, 0x00});
    expect_cell_filled(pic, 3, 1, font_height, {0xFF, 0x55, 0x55});
    expect_cell_filled(pic, 4, 1, font_height, {0xAA, 0x00, 0x00});
    expect_cell_filled(pic, 80, rows, font_height, {0xFF, 0x55, 0xFF});
    // Cell 6 keeps Screen's blank 0x07, whose space lights no pixels, so it shows the black
    // background.
    expect_cell_filled(pic, 6, 1, font_height, {0, 0, 0}); // a blank cell in light grey

    // The face's outline: its top edge is lit in the middle and dark at the sides.
    const int top = font_height == 8 ? 0 : 2; // first lit row of the glyph
    const Rgb white{0xFF, 0xFF, 0xFF}, black{0, 0, 0};
    // Cell 5 starts at x = (5 - 1) * 8 = 32, so 32 and 39 are its edge pixels and 33 and 38 lie
    // just inside them.
    EXPECT_EQ(pic.at(32, static_cast<unsigned>(top)), black);
    EXPECT_EQ(pic.at(33, static_cast<unsigned>(top)), white);
    EXPECT_EQ(pic.at(38, static_cast<unsigned>(top)), white);
    EXPECT_EQ(pic.at(39, static_cast<unsigned>(top)), black);
    EXPECT_EQ(pic.at(32, static_cast<unsigned>(top + 1)), white);
}

// 25 rows of 16-pixel glyphs and 50 rows of 8-pixel glyphs.
INSTANTIATE_TEST_SUITE_P(BothModes, PngTest,
                         ::testing::Values(std::pair{25, 16}, std::pair{50, 8}));

// The packed rows of the PNG and the one-index-a-pixel rows are made two ways; every
// glyph in every colour pair must come out the same.
TEST(Render, PackedScanlinesMatchOneIndexAPixel) {
    std::string error;
    for (int font_height : {8, 16}) {
        const render::VgaFont* font = render::vga_font(font_height, &error);
        ASSERT_NE(font, nullptr) << error;
        Screen s(1);
        // 256 * 256 / 80 = 819 rounds of 80 cells cover n from 0 to 65,519: the low byte is the
        // character, the high byte the attribute.
        for (int round = 0; round < 256 * 256 / kCols; ++round) {
            for (int c = 0; c < kCols; ++c) {
                const int n = round * kCols + c;
                s.put(c + 1, 1, std::string(1, static_cast<char>(n & 0xFF)),
                      static_cast<uint8_t>(n >> 8));
            }
            // Sized for 16-pixel glyphs; at height 8 only the first 8 rows are filled and
            // compared.
            uint8_t indices[16][kCols * 8];
            for (int c = 0; c < kCols; ++c)
                render::draw_cell(s.cells[2 * c], s.cells[2 * c + 1], *font, &indices[0][c * 8],
                                  kCols * 8);
            constexpr size_t kStride = 1 + kCols * 4; // a filter byte, then the pixels
            uint8_t packed[16 * kStride];
            render::pack_text_row(s.cells.data(), kCols, *font, packed, kStride);
            for (int y = 0; y < font_height; ++y) {
                const uint8_t* line = packed + static_cast<size_t>(y) * kStride;
                ASSERT_EQ(line[0], 0) << "the filter byte of row " << y;
                for (int x = 0; x < kCols * 8; ++x)
                    ASSERT_EQ((line[1 + x / 2] >> (x % 2 ? 0 : 4)) & 0x0F, indices[y][x])
                        << "pixel " << x << ", row " << y << ", round " << round;
            }
        }
    }
}

// A piece far taller than a screen comes out whole: 4,000 rows, 64,000 pixel rows at
// 8x16, its first and last rows where they belong.
TEST(Render, TallPieceIsDrawnWhole) {
    constexpr int kRows = 4000;
    Screen s(kRows);
    s.put(1, 1, "\xDB", 0x0E);      // yellow at the top left
    s.put(80, kRows, "\xDB", 0x09); // light blue at the bottom right
    s.put(40, 2000, "\xDB", 0x0C);  // light red in the middle
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("render_tall_" + std::to_string(::getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(write_png_file(path, s.cells.data(), kRows, 16, &error)) << error;
    Picture pic = read_png(path);
    std::remove(path.c_str());
    ASSERT_EQ(pic.width, 640u);
    // 4000 text rows at 16 pixels each.
    ASSERT_EQ(pic.height, 64000u);
    expect_cell_filled(pic, 1, 1, 16, {0xFF, 0xFF, 0x55});
    expect_cell_filled(pic, 80, kRows, 16, {0x55, 0x55, 0xFF});
    expect_cell_filled(pic, 40, 2000, 16, {0xFF, 0x55, 0x55});
    // The blank cell beside the red one stays black, so the middle block has not spread into its
    // neighbour.
    expect_cell_filled(pic, 41, 2000, 16, {0, 0, 0});
}

TEST(Render, PngRefusesABadRowCountOrFontHeight) {
    Screen s(25);
    std::FILE* out = std::tmpfile();
    std::string error;
    // A row count of 0 and a font height of 14 must each fail with a message; only heights 8 and
    // 16 are drawn elsewhere.
    EXPECT_FALSE(render::write_png(out, s.cells.data(), 0, 16, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(render::write_png(out, s.cells.data(), 25, 14, &error));
    EXPECT_FALSE(error.empty());
    std::fclose(out);
}

} // namespace
