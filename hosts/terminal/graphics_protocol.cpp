/*
 * Encodes 16-colour indexed pixels as terminal escape sequences that are appended to a string.
 * Sixel output defines a colour register only for each palette colour the image uses. It then
 * writes six-row bands, one line of sixels per colour present, with runs compressed. Kitty output
 * expands the pixels to RGB, compresses them with zlib and base64-encodes them, then splits the
 * result into chunks. Only the first chunk carries the image's keys.
 */
#include "hosts/terminal/graphics_protocol.h"

#include <array>
#include <vector>
#include <zlib.h>

#include "platform/vga_palette.h"

namespace term {
namespace {

void append_number(std::string& out, long n) {
    out += std::to_string(n);
}

// A colour channel as a sixel percentage, rounded.
int percent(uint8_t v) {
    // Rounds to the nearest percent: 255 gives (25500 + 127) / 255 = 100.
    return (v * 100 + 127) / 255;
}

// `count` sixel characters `ch`, run-length coded where that is shorter.
void append_run(std::string& out, char ch, int count) {
    // "!n" plus the character is three bytes or more, so it only saves space from four repeats up.
    if (count > 3) {
        out += '!';
        append_number(out, count);
        out += ch;
    } else {
        out.append(static_cast<size_t>(count), ch);
    }
}

void append_base64(const uint8_t* data, size_t size, std::string& out) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    // Each full group of three bytes becomes four digits, six bits at a time from the top.
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | data[i + 1] << 8 | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kDigits[(v >> shift) & 63];
    }
    // A leftover byte gives two digits and "=="; two leftover bytes give three digits and "=".
    if (i < size) {
        uint32_t v = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < size) v |= static_cast<uint32_t>(data[i + 1]) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < size ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

} // namespace

void append_cursor_to(int x, int y, std::string& out) {
    // The row comes before the column, and both are 1-based, hence the +1.
    out += "\x1b[";
    append_number(out, y + 1);
    out += ';';
    append_number(out, x + 1);
    out += 'H';
}

void append_sixel(const IndexedPixels& image, std::string& out) {
    // P2 = 1: pixels not painted keep what the terminal shows.
    out += "\x1bP0;1;0q\"1;1;";
    append_number(out, image.width);
    out += ';';
    append_number(out, image.height);
    // Indices are masked to 0-15, so any byte selects one of the 16 palette entries.
    std::array<bool, 16> used{};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            used[image.pixels[static_cast<size_t>(y) * image.stride + static_cast<size_t>(x)] &
                 15] = true;
    // Each register number equals its palette index, so the pixel data below selects colours by
    // index directly.
    for (int c = 0; c < 16; ++c) {
        if (!used[static_cast<size_t>(c)]) continue;
        const dos::Rgb& rgb = dos::kVgaPalette[c];
        out += '#';
        append_number(out, c);
        out += ";2;";
        append_number(out, percent(rgb.r));
        out += ';';
        append_number(out, percent(rgb.g));
        out += ';';
        append_number(out, percent(rgb.b));
    }
    // A band of six rows at a time: for each colour in it, one line of sixels.
    std::vector<uint8_t> bits(static_cast<size_t>(image.width) * 16);
    for (int top = 0; top < image.height; top += 6) {
        std::fill(bits.begin(), bits.end(), 0);
        std::array<bool, 16> in_band{};
        // The last band may hold fewer than six rows; its missing bits stay 0 and draw nothing.
        for (int r = 0; r < 6 && top + r < image.height; ++r) {
            const uint8_t* row = image.pixels + static_cast<size_t>(top + r) * image.stride;
            for (int x = 0; x < image.width; ++x) {
                const int c = row[x] & 15;
                bits[static_cast<size_t>(c) * static_cast<size_t>(image.width) +
                     static_cast<size_t>(x)] |= static_cast<uint8_t>(1 << r);
                in_band[static_cast<size_t>(c)] = true;
            }
        }
        bool first = true;
        for (int c = 0; c < 16; ++c) {
            if (!in_band[static_cast<size_t>(c)]) continue;
            if (!first) out += '$'; // back to the band's start for the next colour
            first = false;
            out += '#';
            append_number(out, c);
            const uint8_t* line = &bits[static_cast<size_t>(c) * static_cast<size_t>(image.width)];
            int end = image.width;
            // Trailing empty sixels are not sent; the '$' or '-' that follows moves on without
            // them.
            while (end > 0 && line[end - 1] == 0)
                --end; // nothing of this colour at the end of the band
            for (int x = 0; x < end;) {
                int run = 1;
                while (x + run < end && line[x + run] == line[x])
                    ++run;
                // A sixel character is '?' plus its six-bit mask: rows 0 and 2 give 5, which is
                // 'D'.
                append_run(out, static_cast<char>('?' + line[x]), run);
                x += run;
            }
        }
        // '-' moves down to the next band and is left out after the last one.
        if (top + 6 < image.height) out += '-';
    }
    out += "\x1b\\";
}

void append_kitty_image(const IndexedPixels& image, const KittyPlacement& place, std::string& out) {
    std::vector<uint8_t> rgb;
    // Three bytes per pixel, filled row by row, skipping the stride's padding.
    rgb.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels + static_cast<size_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x) {
            const dos::Rgb& c = dos::kVgaPalette[row[x] & 15];
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    }
    // compressBound is the worst-case size; compress2 overwrites packed_size with the length it
    // actually wrote.
    uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()),
                  Z_BEST_SPEED) != Z_OK)
        packed_size = 0; // cannot happen with a buffer of compressBound's size
    std::string payload;
    append_base64(packed.data(), packed_size, payload);

    constexpr size_t kChunk = 4096;
    // The `at == 0` test makes an empty payload still send one command that carries the keys.
    for (size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
        // A payload of 10000 bytes goes as chunks at 0 and 4096 with m=1, and 8192 with m=0.
        const bool more = at + kChunk < payload.size();
        out += "\x1b_G";
        // Only the first chunk names the format, size, id and offsets; later chunks carry only m.
        if (at == 0) {
            out += "a=T,f=24,o=z,q=2,C=1,s=";
            append_number(out, image.width);
            out += ",v=";
            append_number(out, image.height);
            out += ",i=";
            append_number(out, place.id);
            out += ",z=";
            append_number(out, place.id);
            // A zero offset is left out, since 0 is what the terminal assumes.
            if (place.offset_x > 0) {
                out += ",X=";
                append_number(out, place.offset_x);
            }
            if (place.offset_y > 0) {
                out += ",Y=";
                append_number(out, place.offset_y);
            }
            out += ',';
        }
        out += more ? "m=1;" : "m=0;";
        // append clamps the count to what remains, so the last chunk may be shorter.
        out.append(payload, at, kChunk);
        out += "\x1b\\";
    }
}

void append_kitty_delete(uint32_t id, std::string& out) {
    out += "\x1b_Ga=d,d=I,q=2,i=";
    append_number(out, id);
    out += "\x1b\\";
}

} // namespace term
