// The PNG writer's own deflate encoder, read back by independent decoders: zlib's
// inflate for the raw stream, libpng for whole pictures compared pixel by pixel with
// the cells drawn one at a time.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hosts/vga/cell.h"
#include "hosts/vga/font.h"
#include "hosts/headless/png_deflate.h"
#include "hosts/headless/render.h"
#include "tools/output/output_file.h"
#include "platform/ansi.h"
#include "platform/vga_palette.h"
#include "tools/ansiview/sauce.h"

namespace {

// Eighty cells a text row, and kRowBytes is one PNG scanline at 4 bits a pixel: a filter byte plus
// 80 cells of 4 bytes each (8 pixels, two a byte), 321 bytes in all.
constexpr int kCols = 80;
constexpr size_t kRowBytes = 1 + kCols * 4;

// Feeds data to a RowDeflater in pieces of chunk bytes and drains its output after each piece and
// once more after finish, so the returned bytes are the whole stream. The defaults for row_bytes
// and text_rows describe an 80-column picture of 16-pixel glyphs.
std::vector<uint8_t> deflate_rows(const std::vector<uint8_t>& data, size_t chunk,
                                  size_t row_bytes = kRowBytes, int text_rows = 16) {
    render::RowDeflater deflater(row_bytes, text_rows);
    std::vector<uint8_t> out;
    for (size_t at = 0; at < data.size(); at += chunk) {
        // std::min keeps the last piece inside data: 1000 bytes in pieces of 7 end with a piece of
        // 6.
        deflater.add(data.data() + at, std::min(chunk, data.size() - at));
        // Taking the output part way, as the PNG writer does, must not lose anything.
        out.insert(out.end(), deflater.output().begin(), deflater.output().end());
        // Clearing after the copy keeps the next copy from taking the same bytes twice.
        deflater.output().clear();
    }
    // finish comes after the last add; what it leaves in output is the stream's end, which
    // inflate_all needs in order to reach Z_STREAM_END.
    deflater.finish();
    out.insert(out.end(), deflater.output().begin(), deflater.output().end());
    return out;
}

// zlib's inflate, with the stream's own checks (header, Adler-32) and nothing left over.
bool inflate_all(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out,
                 std::string& error) {
    // Zero-initialising leaves zalloc, zfree and opaque null, so inflateInit uses zlib's default
    // allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    // zlib declares next_in non-const although inflate only reads through it.
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    uint8_t buf[65536];
    int status = Z_OK;
    // Each pass inflates into the 64 KiB buffer and appends what it produced; the loop stops on
    // Z_STREAM_END, on an error, or on Z_BUF_ERROR when the input runs out before the stream ends.
    while (status == Z_OK) {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    }
    // z.msg is null for Z_BUF_ERROR, the status a cut-off stream ends with, hence the fallback
    // text.
    if (status != Z_STREAM_END) error = z.msg ? z.msg : "stream ends early";
    // A complete stream followed by further bytes still fails, so the deflater must stop exactly
    // at its Adler-32.
    if (status == Z_STREAM_END && z.avail_in) error = "bytes after the stream";
    inflateEnd(&z);
    // The result is whether error stayed empty; out keeps whatever was inflated, even on failure.
    return error.empty();
}

// Each byte is a Mersenne Twister draw taken modulo values, so values = 3 gives only 0, 1 and 2.
// The same seed always gives the same bytes, which makes a failure repeatable.
std::vector<uint8_t> random_bytes(size_t n, uint32_t seed, int values = 256) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(rng() % static_cast<uint32_t>(values));
    return out;
}

// A named input for the round-trip test; name is printed with each failure.
struct StreamCase {
    const char* name;
    std::vector<uint8_t> data;
};

std::vector<StreamCase> stream_cases() {
    std::vector<StreamCase> cases;
    // An empty input must still give a complete zlib stream that inflates to nothing.
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {0x42}});
    // Deflate's longest match is 258 bytes, so a run of a million zeros has to be cut into many
    // matches.
    cases.push_back({"a million zeros: runs far past 258", std::vector<uint8_t>(1'000'000, 0)});
    // Random bytes take literals only: many blocks, each with its own tables.
    cases.push_back({"random bytes", random_bytes(300'000, 1)});
    // Only three byte values: random, yet with a very small alphabet.
    cases.push_back({"random pixels of few colours", random_bytes(200'000, 2, 3)});
    // A block repeated at exactly the window's reach, and one byte beyond it.
    for (size_t period : {render::RowDeflater::kWindow, render::RowDeflater::kWindow + 1}) {
        // The block is exactly period bytes, so each of the four copies starts period bytes after
        // the one before it; seeding with period gives the two cases different blocks.
        std::vector<uint8_t> block = random_bytes(period, static_cast<uint32_t>(period));
        std::vector<uint8_t> data;
        for (int i = 0; i < 4; ++i)
            data.insert(data.end(), block.begin(), block.end());
        cases.push_back({period == render::RowDeflater::kWindow ? "repeats at distance 32768"
                                                                : "repeats at distance 32769",
                         data});
    }
    // Pixel rows: each row a filter byte and 80 cells, every cell one of a few random
    // 4-byte patterns, rows repeated at 1, 2 and 16 rows as shades and text rows are.
    std::mt19937 rng(3);
    std::vector<uint8_t> rows;
    uint32_t patterns[8];
    for (uint32_t& p : patterns)
        p = static_cast<uint32_t>(rng());
    // Each of the 3000 rows is chosen by kind: 0 copies the row 16 above, 1 copies the row 2 above
    // with one cell changed, and 2, 3, or a 0 or 1 too early for its copy writes a fresh row.
    for (int r = 0; r < 3000; ++r) {
        // at is where this row starts, so the changed byte below lands inside the copy just made.
        const size_t at = rows.size();
        const int kind = static_cast<int>(rng() % 4);
        if (kind == 0 && r >= 16) {
            rows.insert(rows.end(), rows.end() - 16 * kRowBytes, rows.end() - 15 * kRowBytes);
        } else if (kind == 1 && r >= 2) {
            rows.insert(rows.end(), rows.end() - 2 * kRowBytes, rows.end() - kRowBytes);
            // The +1 skips the filter byte and 4 * cell reaches that cell's first byte: cell 10 is
            // byte at + 41.
            rows[at + 1 + 4 * (rng() % kCols)] ^= 0x5A; // one cell differs
        } else {
            rows.push_back(0);
            for (int c = 0; c < kCols; ++c) {
                const uint32_t p = patterns[rng() % 8];
                // The pattern's 4 bytes go in the machine's byte order; only their repetition
                // matters here.
                rows.insert(rows.end(), reinterpret_cast<const uint8_t*>(&p),
                            reinterpret_cast<const uint8_t*>(&p) + 4);
            }
        }
    }
    cases.push_back({"pixel rows repeated", rows});
    return cases;
}

// Every case is deflated in pieces of 1 MiB (larger than any input here, so all at once), of 16
// rows (5136 bytes) and of 7 bytes (off every row boundary), then inflated by zlib and compared.
TEST(RowDeflater, InflatesToTheSameBytesFedInAnyPieces) {
    for (const StreamCase& c : stream_cases()) {
        for (size_t chunk : {size_t{1} << 20, kRowBytes * 16, size_t{7}}) {
            // Only the million zeros and the 963,000 bytes of pixel rows are skipped; the 300,000
            // random bytes still go through 7 bytes at a time.
            if (chunk == 7 && c.data.size() > 300'000) continue; // a byte at a time is slow
            const std::vector<uint8_t> stream = deflate_rows(c.data, chunk);
            std::vector<uint8_t> back;
            std::string error;
            ASSERT_TRUE(inflate_all(stream, back, error)) << c.name << ": " << error;
            // Comparing sizes first reports a length mismatch as such, not just as unequal bytes.
            ASSERT_EQ(back.size(), c.data.size()) << c.name;
            EXPECT_TRUE(back == c.data) << c.name << ", pieces of " << chunk;
        }
    }
}

TEST(RowDeflater, OddRowWidthsAndHeightsStillRoundTrip) {
    // Binary random bytes, deflated with row widths from 1 byte up to 40000 bytes and with 1, 8 or
    // 16 text rows.
    const std::vector<uint8_t> data = random_bytes(100'000, 4, 2);
    for (size_t row_bytes : {size_t{1}, size_t{2}, size_t{7}, size_t{4096}, size_t{40000}}) {
        for (int text_rows : {1, 8, 16}) {
            std::vector<uint8_t> back;
            std::string error;
            // Pieces of 1000 bytes line up with rows of 1 and 2 bytes but not with the other
            // widths.
            ASSERT_TRUE(inflate_all(deflate_rows(data, 1000, row_bytes, text_rows), back, error))
                << error;
            EXPECT_TRUE(back == data) << "rows of " << row_bytes << ", " << text_rows;
        }
    }
}

TEST(RowDeflater, RepeatedRowsCompressFar) {
    // Bytes that repeat whole rows above must cost next to nothing: a sign the row
    // distances are tried at all.
    std::vector<uint8_t> row = random_bytes(kRowBytes, 5);
    // 1000 copies of one random 321-byte row, 321,000 bytes in all.
    std::vector<uint8_t> data;
    for (int r = 0; r < 1000; ++r)
        data.insert(data.end(), row.begin(), row.end());
    // The bound allows about the first row's own size as literals, plus under 2000 bytes for the
    // 999 repeats: about 2 bytes a row.
    EXPECT_LT(deflate_rows(data, kRowBytes).size(), kRowBytes + 2000);
}

// A decoded palette PNG: its header, palette, and every row as one index a pixel.
struct DecodedPng {
    // Width and height as libpng reads them from the header, before any transform.
    uint32_t width = 0, height = 0;
    int bit_depth = 0, color_type = 0;
    // Copied from PLTE; left empty when the file has none, which the palette size check then
    // catches.
    std::vector<png_color> palette;
};

// Opens path, reads the header and palette into png_out, then hands each row in order to on_row as
// one palette index a byte. A file that will not open, or any libpng error, returns false with a
// message in error; rows handed over before the error stay handed over.
bool decode_png(const std::string& path, DecodedPng& png_out,
                const std::function<void(uint32_t y, const uint8_t* indices)>& on_row,
                std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row;
    // libpng reports an error by longjmp back to here, so this must be set before the first call
    // that can fail; this branch frees the read structs and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        error = path + ": libpng refused it";
        return false;
    }
    png_init_io(png, f);
    // Raises libpng's width and height limits to 2^31 - 1, the PNG maximum, so no picture is
    // refused for its size alone.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    png_out.width = png_get_image_width(png, info);
    png_out.height = png_get_image_height(png, info);
    png_out.bit_depth = png_get_bit_depth(png, info);
    png_out.color_type = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int colours = 0;
    if (png_get_PLTE(png, info, &palette, &colours))
        png_out.palette.assign(palette, palette + colours);
    // png_set_packing expands the 4-bit pixels to one byte each; png_read_update_info must follow
    // it so that png_get_rowbytes reports the expanded width, 640 bytes for 80 columns.
    png_set_packing(png); // one byte a pixel
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    for (uint32_t y = 0; y < png_out.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        on_row(y, row.data());
    }
    // Reads on to the end chunk, so a damaged trailer also takes the error path.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// Writes the cells as a PNG, decodes it with libpng and compares every pixel with the
// cells drawn one at a time by draw_cell.
void expect_png_shows_cells(const std::vector<uint8_t>& cells, int rows, int font_height,
                            const std::string& name) {
    SCOPED_TRACE(name + ", font height " + std::to_string(font_height));
    // The process id keeps separate test processes from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("png_deflate_test_" + std::to_string(::getpid()) + ".png"))
                                 .string();
    std::string error;
    // write_file opens the file and hands its FILE to this callback, which draws the cells
    // captured by reference.
    const auto write = [&](std::FILE* out, std::string* why) {
        return render::write_png(out, cells.data(), rows, font_height, why);
    };
    ASSERT_TRUE(tool_output::write_file(path, write, &error)) << error;
    const render::VgaFont* font = render::vga_font(font_height, &error);
    ASSERT_NE(font, nullptr) << error;

    // One text row of expected pixels: font_height lines of 640 indices, each cell drawn 8 pixels
    // wide at its column with a stride of 640.
    std::vector<uint8_t> expected(static_cast<size_t>(kCols * 8 * font_height));
    long wrong = 0, decoded_rows = 0;
    DecodedPng png;
    const bool decoded = decode_png(
        path, png,
        [&](uint32_t y, const uint8_t* indices) {
            const int text_row = static_cast<int>(y) / font_height;
            const int glyph_row = static_cast<int>(y) % font_height;
            // A text row is drawn only at its first pixel row and reused for the glyph rows after
            // it, which relies on rows arriving in order. At font height 16, y = 37 is text row 2,
            // glyph row 5, compared against the row drawn at y = 32.
            if (glyph_row == 0) {
                for (int c = 0; c < kCols; ++c) {
                    // Two bytes a cell, the character then its attribute.
                    const size_t at = (static_cast<size_t>(text_row) * kCols + c) * 2;
                    render::draw_cell(cells[at], cells[at + 1], *font, &expected[c * 8], kCols * 8);
                }
            }
            const uint8_t* want = &expected[static_cast<size_t>(glyph_row) * kCols * 8];
            // wrong counts every differing row, but only the first three are reported, so the
            // output stays short.
            if (std::memcmp(indices, want, kCols * 8) != 0 && wrong++ < 3)
                ADD_FAILURE() << "pixel row " << y << " differs";
            ++decoded_rows;
        },
        error);
    // Removed before the checks below, since a failed ASSERT returns at once.
    std::remove(path.c_str());
    ASSERT_TRUE(decoded) << error;
    // 80 cells of 8 pixels; the height is text rows times font height.
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, static_cast<uint32_t>(rows * font_height));
    EXPECT_EQ(decoded_rows, rows * font_height);
    // 4 bits a pixel with a 16-entry palette, each entry checked against the VGA palette.
    EXPECT_EQ(png.bit_depth, 4);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(png.palette[i].red, dos::kVgaPalette[i].r) << i;
        EXPECT_EQ(png.palette[i].green, dos::kVgaPalette[i].g) << i;
        EXPECT_EQ(png.palette[i].blue, dos::kVgaPalette[i].b) << i;
    }
    EXPECT_EQ(wrong, 0);
}

// Rows of 80 two-byte cells, each a space in attribute 0x07.
std::vector<uint8_t> blank_cells(int rows) {
    std::vector<uint8_t> cells(static_cast<size_t>(rows) * kCols * 2);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    return cells;
}

// Each .ans file in CONTENT_ANSI_DIR is cut to the length ansiview::art_length gives, drawn with
// the ANSI interpreter onto a blank 1000-row canvas, and checked at both font heights for the rows
// down to the lowest one written. At least 16 pieces must be found.
TEST(PngPixels, EveryArtRecordOfTheIssue) {
    int pieces = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CONTENT_ANSI_DIR)) {
        if (entry.path().extension() != ".ans") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        data.resize(ansiview::art_length(data));
        constexpr int kCanvasRows = 1000;
        std::vector<uint8_t> cells = blank_cells(kCanvasRows);
        int x = 0, y = 0;
        dos::AnsiState st;
        // The canvas points at x, y and st, the cursor and the parser state, so they must stay
        // alive across the write.
        dos::AnsiCanvas canvas{cells.data(), kCanvasRows, &x, &y, &st};
        dos::ansi_write_text(canvas, reinterpret_cast<const uint8_t*>(data.data()), data.size());
        for (int font_height : {16, 8})
            expect_png_shows_cells(cells, canvas.lowest_row + 1, font_height,
                                   entry.path().filename().string());
        ++pieces;
    }
    EXPECT_GE(pieces, 16);
}

TEST(PngPixels, RandomBlankOneRowAndTallPieces) {
    std::mt19937 rng(6);
    // 300 rows of random bytes: random characters with random attributes, blink bit included.
    std::vector<uint8_t> random(static_cast<size_t>(300) * kCols * 2);
    for (uint8_t& b : random)
        b = static_cast<uint8_t>(rng());
    // Runs of one cell across whole rows, then shades and blocks in a few colours.
    std::vector<uint8_t> tall = blank_cells(2100);
    for (size_t i = 0; i < tall.size(); i += 2) {
        const uint32_t r = static_cast<uint32_t>(rng());
        // i / 160 is the text row; rows leaving 3 modulo 7 (3, 10, 17, ...) stay blank.
        if ((i / 160) % 7 == 3) continue; // blank rows between
        // The literal holds eight characters, so r % 8 picks one of them and never the terminating
        // zero.
        tall[i] = static_cast<uint8_t>("\xB0\xB1\xB2\xDB\xDC\xDF A"[r % 8]);
        // Background from bits 8 to 10 of r (0 to 7, so never the blink bit) and foreground from
        // bits 12 to 15: r = 0x5300 gives background 3, foreground 5, attribute 0x35.
        tall[i + 1] = static_cast<uint8_t>(0x10 * (r >> 8 & 7) + (r >> 12 & 15));
    }
    for (int font_height : {16, 8}) {
        expect_png_shows_cells(random, 300, font_height, "random cells");
        expect_png_shows_cells(blank_cells(1), 1, font_height, "one blank row");
        expect_png_shows_cells(blank_cells(25), 25, font_height, "a blank screen");
        expect_png_shows_cells(tall, 2100, font_height, "2,100 rows of shades and blocks");
    }
}

} // namespace
