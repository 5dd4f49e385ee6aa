#include "hosts/headless/render.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/headless/font.h"
#include "platform/cp437.h"

namespace render {
namespace {

constexpr int kCols = 80;

} // namespace

const uint8_t kVgaPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

void draw_cell(uint8_t ch, uint8_t attr, const VgaFont& font, uint8_t* out, size_t stride) {
    auto fg = static_cast<uint8_t>(attr & 0x0F);
    auto bg = static_cast<uint8_t>((attr >> 4) & 0x07);
    const uint8_t* glyph = font.glyph(ch);
    for (int y = 0; y < font.height; ++y, out += stride) {
        for (int x = 0; x < 8; ++x)
            out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
    }
}

namespace {

// Writes 4-bit palette pixels (one index a byte in `pixels`). Fast zlib settings:
// text-mode screens are long runs of few colours, which compress well either way.
bool write_indexed_png(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                       int height, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        *error = path + ": cannot write the picture";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = {kVgaPalette[i][0], kVgaPalette[i][1], kVgaPalette[i][2]};
    png_set_PLTE(png, info, palette, 16);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width + 1) / 2);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int x = 0; x < width; x += 2)
            row[static_cast<size_t>(x / 2)] = static_cast<uint8_t>(in[x] << 4 | in[x + 1]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(f) == 0;
    if (!closed) *error = path + ": " + std::strerror(errno);
    return closed;
}

} // namespace

std::string screen_text(const uint8_t* cells, int rows) {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c)
            out += cp437::to_utf8(cells[(r * kCols + c) * 2]);
        out += '\n';
    }
    return out;
}

std::string screen_attributes(const uint8_t* cells, int rows) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            uint8_t attr = cells[(r * kCols + c) * 2 + 1];
            out += kHex[attr >> 4];
            out += kHex[attr & 15];
        }
        out += '\n';
    }
    return out;
}

constexpr int kMaxPngRows = 2000;

bool write_png(const std::string& path, const uint8_t* cells, int rows, int font_height,
               std::string* error) {
    // A screen has 25 or 50 rows; a whole piece drawn on a tall canvas up to 2000.
    if (rows < 1 || rows > kMaxPngRows) {
        *error = "cannot draw " + std::to_string(rows) + " rows";
        return false;
    }
    const VgaFont* font = vga_font(font_height, error);
    if (!font) return false;

    const int width = kCols * 8;
    const int height = rows * font_height;
    // One palette index per pixel.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const uint8_t* cell = &cells[(r * kCols + c) * 2];
            draw_cell(cell[0], cell[1], *font,
                      &pixels[static_cast<size_t>(r * font_height * width + c * 8)],
                      static_cast<size_t>(width));
        }
    }

    return write_indexed_png(path, pixels, width, height, error);
}

} // namespace render
