#include "hosts/headless/render.h"

#include <png.h>

#include <vector>

#include "hosts/headless/font.h"
#include "platform/cp437.h"

namespace render {
namespace {

constexpr int kCols = 80;

// The 16 colours of the VGA text palette.
constexpr uint8_t kPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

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
    // One palette index per pixel. Blinking cells are drawn in their "on" phase: bit 7
    // of the attribute selects blink, not a bright background.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            uint8_t ch = cells[(r * kCols + c) * 2];
            uint8_t attr = cells[(r * kCols + c) * 2 + 1];
            auto fg = static_cast<uint8_t>(attr & 0x0F);
            auto bg = static_cast<uint8_t>((attr >> 4) & 0x07);
            const uint8_t* glyph = font->glyph(ch);
            for (int y = 0; y < font_height; ++y) {
                uint8_t* out = &pixels[static_cast<size_t>((r * font_height + y) * width + c * 8)];
                for (int x = 0; x < 8; ++x)
                    out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width, kPalette)) {
        *error = path + ": " + image.message;
        return false;
    }
    return true;
}

} // namespace render
