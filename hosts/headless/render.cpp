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

// Each glyph row byte as four bytes of 4-bit pixels, a nibble 0xF where the pixel is
// lit, in the order the bytes are stored: fg and bg repeated in every nibble then make
// the pixels with one AND-OR.
struct NibbleMasks {
    uint32_t of[256];
    NibbleMasks() {
        for (int g = 0; g < 256; ++g) {
            uint8_t bytes[4];
            for (int k = 0; k < 4; ++k)
                bytes[k] = static_cast<uint8_t>(((g >> (7 - 2 * k)) & 1 ? 0xF0 : 0) |
                                                ((g >> (6 - 2 * k)) & 1 ? 0x0F : 0));
            std::memcpy(&of[g], bytes, 4);
        }
    }
};

// Text-mode pictures are long runs of few colours and whole rows repeated. Measured on
// the art (bench/renderer/README.md): no PNG filter is smallest; zlib level 7
// makes every piece smaller than ansilove's (its level 6 is larger on most, as is
// libdeflate up to level 7) in about the time of level 6, and streams, so a piece of
// any height needs no whole picture in memory.
constexpr int kZlibLevel = 7;

} // namespace

void pack_scanline(const uint8_t* row_cells, const VgaFont& font, int y, uint8_t* out) {
    static const NibbleMasks kMasks;
    for (int c = 0; c < kCols; ++c) {
        const uint8_t ch = row_cells[2 * c];
        const uint8_t attr = row_cells[2 * c + 1];
        const uint32_t lit = kMasks.of[font.glyph(ch)[y]];
        const uint32_t fg = (attr & 0x0Fu) * 0x11111111u;
        const uint32_t bg = ((attr >> 4) & 0x07u) * 0x11111111u;
        const uint32_t pixels = (lit & fg) | (~lit & bg);
        std::memcpy(out + 4 * c, &pixels, 4);
    }
}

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

bool write_png(const std::string& path, const uint8_t* cells, int rows, int font_height,
               std::string* error) {
    // 32 bits of pixel rows are enough for any piece whose cells fit in memory.
    if (rows < 1 || rows > kMaxPngRows) {
        *error = "cannot draw " + std::to_string(rows) + " rows";
        return false;
    }
    const VgaFont* font = vga_font(font_height, error);
    if (!font) return false;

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
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF); // the height of a tall piece
    png_set_IHDR(png, info, kCols * 8, static_cast<png_uint_32>(rows * font_height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = {kVgaPalette[i][0], kVgaPalette[i][1], kVgaPalette[i][2]};
    png_set_PLTE(png, info, palette, 16);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, kZlibLevel);
    png_write_info(png, info);
    // Pixels are made a row at a time straight from the cells: memory stays that of the
    // cells, whatever the height. Blinking cells are drawn in their "on" phase: bit 7 of
    // the attribute selects blink, not a bright background.
    uint8_t line[kCols * 4];
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row_cells = cells + static_cast<size_t>(r) * kCols * 2;
        for (int y = 0; y < font_height; ++y) {
            pack_scanline(row_cells, *font, y, line);
            png_write_row(png, line);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(f) == 0;
    if (!closed) *error = path + ": " + std::strerror(errno);
    return closed;
}

} // namespace render
