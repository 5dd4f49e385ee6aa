#include "hosts/headless/render.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/vga/font.h"
#include "hosts/headless/png_deflate.h"
#include "platform/cp437.h"
#include "platform/vga_palette.h"

namespace render {
namespace {

constexpr int kCols = 80;

} // namespace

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

namespace {

// All font.height pixel rows of one row of cells as pack_scanline makes them, each after
// its PNG filter byte (None), `stride` bytes apart: a cell's glyph and colours are looked
// up once for all its rows.
void pack_text_row(const uint8_t* row_cells, const VgaFont& font, uint8_t* out, size_t stride) {
    static const NibbleMasks kMasks;
    for (int y = 0; y < font.height; ++y)
        out[static_cast<size_t>(y) * stride] = 0;
    for (int c = 0; c < kCols; ++c) {
        const uint8_t* glyph = font.glyph(row_cells[2 * c]);
        const uint8_t attr = row_cells[2 * c + 1];
        const uint32_t fg = (attr & 0x0Fu) * 0x11111111u;
        const uint32_t bg = ((attr >> 4) & 0x07u) * 0x11111111u;
        uint8_t* at = out + 1 + 4 * c;
        for (int y = 0; y < font.height; ++y, at += stride) {
            const uint32_t lit = kMasks.of[glyph[y]];
            const uint32_t pixels = (lit & fg) | (~lit & bg);
            std::memcpy(at, &pixels, 4);
        }
    }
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

namespace {

void put_be32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// One PNG chunk: length, type, data, CRC-32 of type and data.
void write_chunk(FILE* f, const char* type, const uint8_t* data, size_t size) {
    uint8_t head[8];
    put_be32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    put_be32(tail, static_cast<uint32_t>(crc));
    std::fwrite(head, 1, 8, f);
    if (size) std::fwrite(data, 1, size, f);
    std::fwrite(tail, 1, 4, f);
}

// Compressed bytes go out in IDAT chunks of about this size, so memory stays bounded.
constexpr size_t kIdatBytes = 1 << 16;

} // namespace

bool write_png(std::FILE* f, const uint8_t* cells, int rows, int font_height, std::string* error) {
    // 32 bits of pixel rows are enough for any piece whose cells fit in memory.
    if (rows < 1 || rows > kMaxPngRows) {
        *error = "cannot draw " + std::to_string(rows) + " rows";
        return false;
    }
    const VgaFont* font = vga_font(font_height, error);
    if (!font) return false;

    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(kSignature, 1, 8, f);
    uint8_t header[13];
    put_be32(header, kCols * 8);
    put_be32(header + 4, static_cast<uint32_t>(rows * font_height));
    header[8] = 4;  // bits a pixel
    header[9] = 3;  // palette indices
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filters (every row says None)
    header[12] = 0; // not interlaced
    write_chunk(f, "IHDR", header, sizeof header);
    uint8_t palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        palette[3 * i] = dos::kVgaPalette[i].r;
        palette[3 * i + 1] = dos::kVgaPalette[i].g;
        palette[3 * i + 2] = dos::kVgaPalette[i].b;
    }
    write_chunk(f, "PLTE", palette, sizeof palette);

    // Pixels are made a text row at a time straight from the cells, each pixel row with
    // filter None (filters made these pictures larger): memory stays that of the cells
    // and the compressor's window, whatever the height. Blinking cells are drawn in their
    // "on" phase: bit 7 of the attribute selects blink, not a bright background.
    constexpr size_t kRowBytes = 1 + kCols * 4;
    // One encoder a thread, kept from picture to picture: a batch allocates nothing more.
    thread_local RowDeflater deflater(kRowBytes, font_height);
    deflater.restart(kRowBytes, font_height);
    uint8_t text_row[kRowBytes * 16];
    const size_t text_row_bytes = kRowBytes * static_cast<size_t>(font_height);
    for (int r = 0; r < rows; ++r) {
        pack_text_row(cells + static_cast<size_t>(r) * kCols * 2, *font, text_row, kRowBytes);
        deflater.add(text_row, text_row_bytes);
        std::vector<uint8_t>& out = deflater.output();
        if (out.size() >= kIdatBytes) {
            write_chunk(f, "IDAT", out.data(), out.size());
            out.clear();
            if (std::ferror(f)) { // a full disk: no use drawing the rest
                *error = "write failed";
                return false;
            }
        }
    }
    deflater.finish();
    write_chunk(f, "IDAT", deflater.output().data(), deflater.output().size());
    deflater.output().clear();
    write_chunk(f, "IEND", nullptr, 0);
    if (std::ferror(f)) {
        *error = "write failed";
        return false;
    }
    return true;
}

} // namespace render
