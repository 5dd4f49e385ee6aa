/*
 * Builds a 256-glyph VgaFont from either a VGA BIOS image or a PSF font and keeps one per height.
 * read_font_file loads a file through zlib. font_from_rom finds the set by searching for glyph 1's
 * bitmap and copies from one glyph before it. font_from_psf reads the header through psf_layout
 * and, when the font carries a Unicode table, picks each code page 437 glyph through
 * psf_unicode_map. vga_font tries the ROM first and, for height 16 only, the console font, and
 * gathers every failure into one error message.
 */
#include "hosts/vga/font.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace render {
namespace {

// Glyph 1's bitmap for each height: the pattern font_from_rom looks for in the ROM.
constexpr uint8_t kSmiley8[8] = {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E};
constexpr uint8_t kSmiley16[16] = {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD,
                                   0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00};

// Reads four bytes at `at` as a little-endian value; psf_layout checks for 32 bytes before reading
// any field.
uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16) |
           static_cast<uint32_t>(d[at + 3]) << 24;
}

// Where the glyphs and the Unicode table lie in a PSF file; table_at is the first byte after the
// last glyph.
struct PsfLayout {
    size_t glyphs_at = 0, glyph_count = 0, glyph_bytes = 0, table_at = 0;
    int height = 0;
    bool has_table = false, version2 = false;
};

std::optional<PsfLayout> psf_layout(const std::vector<uint8_t>& d, std::string* error) {
    PsfLayout p;
    // Version 1 uses a 4-byte header: mode bit 0 means 512 glyphs and bits 1 or 2 mean a table
    // follows. A row is one byte, so the bytes per glyph equal the height.
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        p.glyphs_at = 4;
        p.glyph_count = (d[2] & 1) ? 512 : 256;
        p.has_table = (d[2] & 6) != 0;
        p.height = d[3];
        p.glyph_bytes = d[3];
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        p.version2 = true;
        p.glyphs_at = le32(d, 8);
        p.has_table = (le32(d, 12) & 1) != 0;
        p.glyph_count = le32(d, 16);
        p.glyph_bytes = le32(d, 20);
        p.height = static_cast<int>(le32(d, 24));
        if (le32(d, 28) != 8) {
            *error = "the PSF font is not 8 pixels wide";
            return std::nullopt;
        }
    } else {
        *error = "not a PSF font";
        return std::nullopt;
    }
    // Requiring one byte per row keeps the layout that VgaFont::bits uses.
    if ((p.height != 8 && p.height != 16) || p.glyph_bytes != static_cast<size_t>(p.height)) {
        *error = "the PSF font is neither 8x8 nor 8x16";
        return std::nullopt;
    }
    // For example, 256 version-1 glyphs of 16 bytes give table_at = 4 + 4096 = 4100.
    p.table_at = p.glyphs_at + p.glyph_count * p.glyph_bytes;
    // Fewer than 256 glyphs cannot fill code page 437.
    if (p.glyph_count < 256 || p.table_at > d.size()) {
        *error = "the PSF font is cut short";
        return std::nullopt;
    }
    return p;
}

// Which glyph shows each Unicode code point, from the font's Unicode table.
std::map<char32_t, size_t> psf_unicode_map(const std::vector<uint8_t>& d, const PsfLayout& p) {
    std::map<char32_t, size_t> glyph_of;
    size_t at = p.table_at;
    const std::string_view table(reinterpret_cast<const char*>(d.data()), d.size());
    // Each glyph's entry is a run of code points ended by a terminator, and g counts entries; a
    // table that ends early leaves later glyphs unmapped.
    for (size_t g = 0; g < p.glyph_count && at < d.size(); ++g) {
        bool in_sequence = false; // combining sequences name no single code point
        for (;;) {
            if (p.version2) {
                if (at >= d.size()) break;
                uint8_t b = d[at];
                // 0xFF ends this glyph's entry; UTF-8 never uses that byte.
                if (b == 0xFF) {
                    ++at;
                    break;
                }
                // After 0xFE, the rest of the entry lists sequences, so nothing more is mapped.
                if (b == 0xFE) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                char32_t cp = 0;
                if (!utf8::decode(table, at, cp)) {
                    ++at; // a byte of no character names nothing
                    continue;
                }
                // emplace keeps the first glyph that names a code point, so a later duplicate does
                // not replace it.
                if (!in_sequence) glyph_of.emplace(cp, g);
            } else {
                // A lone trailing byte ends the whole table.
                if (at + 2 > d.size()) {
                    at = d.size();
                    break;
                }
                // Version 1 entries are 16-bit little-endian units; 0xFFFF ends an entry and
                // 0xFFFE starts sequences.
                char32_t cp = static_cast<char32_t>(d[at] | d[at + 1] << 8);
                at += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) {
                    in_sequence = true;
                    continue;
                }
                if (!in_sequence) glyph_of.emplace(cp, g);
            }
        }
    }
    return glyph_of;
}

} // namespace

std::optional<VgaFont> font_from_rom(const std::vector<uint8_t>& rom, int height) {
    if (height != 8 && height != 16) return std::nullopt;
    const uint8_t* smiley = height == 8 ? kSmiley8 : kSmiley16;
    // std::search returns the first match in the image.
    auto found = std::search(rom.begin(), rom.end(), smiley, smiley + height);
    if (found == rom.end()) return std::nullopt;
    // The match is glyph 1, so the set starts `height` bytes earlier. For example, height 8 found
    // at 0x108 copies 2048 bytes from 0x100, and the check keeps that whole span inside the image.
    auto glyph1 = static_cast<size_t>(found - rom.begin());
    const size_t size = 256 * static_cast<size_t>(height);
    if (glyph1 < static_cast<size_t>(height) ||
        glyph1 - static_cast<size_t>(height) + size > rom.size())
        return std::nullopt;
    VgaFont font;
    font.height = height;
    std::copy_n(rom.begin() + static_cast<std::ptrdiff_t>(glyph1 - static_cast<size_t>(height)),
                size, font.bits.begin());
    return font;
}

std::optional<VgaFont> font_from_psf(const std::vector<uint8_t>& psf, std::string* error) {
    std::optional<PsfLayout> p = psf_layout(psf, error);
    if (!p) return std::nullopt;
    // bits starts zeroed, so code 0, which the loop skips, stays blank.
    VgaFont font;
    font.height = p->height;
    std::map<char32_t, size_t> glyph_of;
    if (p->has_table) glyph_of = psf_unicode_map(psf, *p);
    std::string missing;
    // Code 0 is a blank glyph on the VGA; Unicode has no point of its own for it.
    for (int c = 1; c < 256; ++c) {
        size_t g = static_cast<size_t>(c);
        if (p->has_table) {
            // A code with no glyph is recorded in hex, as " B3", so every gap shows in one error.
            auto it = glyph_of.find(cp437::kUnicode[c]);
            if (it == glyph_of.end()) {
                char hex[8];
                std::snprintf(hex, sizeof hex, " %02X", c);
                missing += hex;
                continue;
            }
            g = it->second;
        }
        // Without a table, g stays c, so glyph c is taken as code c.
        std::copy_n(psf.begin() + static_cast<std::ptrdiff_t>(p->glyphs_at + g * p->glyph_bytes),
                    p->glyph_bytes, font.bits.begin() + c * p->height);
    }
    if (!missing.empty()) {
        *error = "the PSF font lacks code page 437 characters" + missing;
        return std::nullopt;
    }
    return font;
}

std::optional<std::vector<uint8_t>> read_font_file(const std::string& path) {
    // gzclose is the deleter, so the file is closed on every return.
    std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(path.c_str(), "rb"), gzclose);
    if (!in) return std::nullopt;
    // gzread passes plain files through unchanged, so this reads both kinds.
    std::vector<uint8_t> data;
    uint8_t chunk[16384];
    for (;;) {
        int n = gzread(in.get(), chunk, sizeof chunk);
        // A read error discards everything; an empty file gives an empty vector.
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        data.insert(data.end(), chunk, chunk + n);
    }
    return data;
}

const VgaFont* vga_font(int height, std::string* error) {
    // Fonts are cached by height, and returned pointers stay valid because map nodes never move.
    // Failures are not cached, so a later call reads the files again.
    static std::map<int, VgaFont> loaded;
    if (auto it = loaded.find(height); it != loaded.end()) return &it->second;
    if (height != 8 && height != 16) {
        *error = "font height must be 8 or 16";
        return nullptr;
    }
    std::string why;
    if (std::optional<std::vector<uint8_t>> rom = read_font_file(kVgaBiosRom)) {
        if (std::optional<VgaFont> font = font_from_rom(*rom, height)) {
            font->source = kVgaBiosRom;
            return &loaded.emplace(height, *font).first->second;
        }
        why = std::string(kVgaBiosRom) + " holds no 8x" + std::to_string(height) + " set";
    } else {
        why = std::string(kVgaBiosRom) + " cannot be read (package vgabios)";
    }
    // The PSF fallback is tried only for height 16.
    if (height == 16) {
        std::string psf_error;
        if (std::optional<std::vector<uint8_t>> psf = read_font_file(kConsoleFont)) {
            if (std::optional<VgaFont> font = font_from_psf(*psf, &psf_error)) {
                font->source = kConsoleFont;
                return &loaded.emplace(height, *font).first->second;
            }
        } else {
            psf_error = "cannot be read (package console-data)";
        }
        why += "; " + std::string(kConsoleFont) + ": " + psf_error;
    }
    *error = "no VGA font of height " + std::to_string(height) + ": " + why;
    return nullptr;
}

} // namespace render
