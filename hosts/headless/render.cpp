#include "hosts/headless/render.h"

#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/vga/font.h"
#include "hosts/headless/png_deflate.h"
#include "platform/cp437.h"
#include "platform/row_text.h"
#include "platform/vga_palette.h"

namespace render {
namespace {

constexpr int kCols = 80;
constexpr int kMaxPngCols = 255;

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

void pack_text_row(const uint8_t* row_cells, int cols, const VgaFont& font, uint8_t* out,
                   size_t stride) {
    static const NibbleMasks kMasks;
    for (int y = 0; y < font.height; ++y)
        out[static_cast<size_t>(y) * stride] = 0;
    for (int c = 0; c < cols; ++c) {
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

std::string screen_text(const uint8_t* cells, int rows, int cols) {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        out += dos::row_text(cells + static_cast<size_t>(r) * cols * 2, cols, cp437::Charset::kUtf8,
                             dos::RowUse::kWhole);
        out += '\n';
    }
    return out;
}

std::string screen_attributes(const uint8_t* cells, int rows, int cols) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            uint8_t attr = cells[(static_cast<size_t>(r) * cols + c) * 2 + 1];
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

namespace {

// The PNG signature, header and palette of a picture of width x height 4-bit pixels.
void write_head(std::FILE* f, uint32_t width, uint32_t height, const dos::Rgb* colours) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(kSignature, 1, 8, f);
    uint8_t header[13];
    put_be32(header, width);
    put_be32(header + 4, height);
    header[8] = 4;  // bits a pixel
    header[9] = 3;  // palette indices
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filters (every row says None)
    header[12] = 0; // not interlaced
    write_chunk(f, "IHDR", header, sizeof header);
    uint8_t palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        palette[3 * i] = colours[i].r;
        palette[3 * i + 1] = colours[i].g;
        palette[3 * i + 2] = colours[i].b;
    }
    write_chunk(f, "PLTE", palette, sizeof palette);
}

// Compressed bytes written out once there are enough of them; false once the stream
// has failed (a full disk: no use drawing the rest).
bool flush_idat(std::FILE* f, RowDeflater& deflater, std::string* error) {
    std::vector<uint8_t>& out = deflater.output();
    if (out.size() < kIdatBytes) return true;
    write_chunk(f, "IDAT", out.data(), out.size());
    out.clear();
    if (!std::ferror(f)) return true;
    *error = "write failed";
    return false;
}

bool write_tail(std::FILE* f, RowDeflater& deflater, std::string* error) {
    deflater.finish();
    write_chunk(f, "IDAT", deflater.output().data(), deflater.output().size());
    deflater.output().clear();
    write_chunk(f, "IEND", nullptr, 0);
    if (!std::ferror(f)) return true;
    *error = "write failed";
    return false;
}

// One encoder a thread, kept from picture to picture: a batch allocates nothing more.
RowDeflater& thread_deflater(size_t row_bytes, int font_height) {
    thread_local RowDeflater deflater(row_bytes, font_height);
    deflater.restart(row_bytes, font_height);
    return deflater;
}

// The pixels in `look` when it is more than the plain screen: each text row drawn cell
// by cell as palette indices, each pixel row packed two pixels a byte and, stretched,
// given as many times as the tube's rows it covers.
bool write_looked_rows(std::FILE* f, const uint8_t* cells, int rows, const PngLook& look,
                       const VgaFont& font, std::string* error) {
    const size_t width =
        static_cast<size_t>(look.cols) * static_cast<size_t>(look.cell.letter_width);
    const size_t row_bytes = 1 + (width + 1) / 2;
    RowDeflater& deflater = thread_deflater(row_bytes, font.height);
    std::vector<uint8_t> indices(width * static_cast<size_t>(font.height));
    std::vector<uint8_t> packed(row_bytes + 1, 0);
    int64_t pixel_row = 0;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row_cells = cells + static_cast<size_t>(r) * look.cols * 2;
        for (int c = 0; c < look.cols; ++c)
            draw_cell(row_cells[2 * c], row_cells[2 * c + 1], font, look.cell,
                      &indices[static_cast<size_t>(c * look.cell.letter_width)], width);
        for (int y = 0; y < font.height; ++y, ++pixel_row) {
            const uint8_t* from = &indices[static_cast<size_t>(y) * width];
            for (size_t x = 0; x < width; x += 2)
                packed[1 + x / 2] =
                    static_cast<uint8_t>(from[x] << 4 | (x + 1 < width ? from[x + 1] : 0));
            const int64_t times = look.aspect
                                      ? aspect_height(pixel_row + 1, look.cell.letter_width) -
                                            aspect_height(pixel_row, look.cell.letter_width)
                                      : 1;
            for (int64_t t = 0; t < times; ++t)
                deflater.add(packed.data(), row_bytes);
        }
        if (!flush_idat(f, deflater, error)) return false;
    }
    return write_tail(f, deflater, error);
}

} // namespace

int64_t aspect_height(int64_t pixel_rows, int letter_width) {
    const int64_t tube_rows = int64_t{kCols} * letter_width * 3 / 4; // of every 400
    return pixel_rows * tube_rows / 400;
}

bool write_png(std::FILE* f, const uint8_t* cells, int rows, int font_height, std::string* error) {
    PngLook look;
    look.font_height = font_height;
    return write_png(f, cells, rows, look, error);
}

bool write_png(std::FILE* f, const uint8_t* cells, int rows, const PngLook& look,
               std::string* error) {
    // 32 bits of pixel rows are enough for any piece whose cells fit in memory.
    if (rows < 1 || rows > kMaxPngRows) {
        *error = "cannot draw " + std::to_string(rows) + " rows";
        return false;
    }
    if (look.cols < 1 || look.cols > kMaxPngCols) {
        *error = "cannot draw " + std::to_string(look.cols) + " columns";
        return false;
    }
    if (look.cell.letter_width != 8 && look.cell.letter_width != 9) {
        *error = "cannot draw letters " + std::to_string(look.cell.letter_width) + " pixels wide";
        return false;
    }
    const VgaFont* font = look.font ? look.font : vga_font(look.font_height, error);
    if (!font) return false;
    if (font->height < 1 || font->height > 16) {
        *error = "cannot draw a font " + std::to_string(font->height) + " pixels tall";
        return false;
    }
    int64_t height = int64_t{rows} * font->height;
    if (look.aspect) height = aspect_height(height, look.cell.letter_width);
    if (height > INT32_MAX) {
        *error = "cannot draw " + std::to_string(rows) + " rows stretched";
        return false;
    }
    write_head(f, static_cast<uint32_t>(look.cols * look.cell.letter_width),
               static_cast<uint32_t>(height), look.palette ? look.palette : dos::kVgaPalette);
    if (look.cell.letter_width != 8 || look.cell.ice || look.aspect)
        return write_looked_rows(f, cells, rows, look, *font, error);

    // Pixels are made a text row at a time straight from the cells, each pixel row with
    // filter None (filters made these pictures larger): memory stays that of the cells
    // and the compressor's window, whatever the height. Blinking cells are drawn in their
    // "on" phase: bit 7 of the attribute selects blink, not a bright background.
    const size_t row_bytes = 1 + static_cast<size_t>(look.cols) * 4;
    RowDeflater& deflater = thread_deflater(row_bytes, font->height);
    uint8_t text_row[(1 + kMaxPngCols * 4) * 16];
    const size_t text_row_bytes = row_bytes * static_cast<size_t>(font->height);
    for (int r = 0; r < rows; ++r) {
        pack_text_row(cells + static_cast<size_t>(r) * look.cols * 2, look.cols, *font, text_row,
                      row_bytes);
        deflater.add(text_row, text_row_bytes);
        if (!flush_idat(f, deflater, error)) return false;
    }
    return write_tail(f, deflater, error);
}

} // namespace render
