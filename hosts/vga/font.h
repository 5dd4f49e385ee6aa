// The VGA character set as bitmaps, read at run time from Debian's font files: the VGA
// BIOS ROM image of the vgabios package (8x8 and 8x16), or console-data's 8x16 PSF font.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

inline constexpr const char* kVgaBiosRom = "/usr/share/vgabios/vgabios.bin";
inline constexpr const char* kConsoleFont = "/usr/share/consolefonts/default8x16.psf.gz";

struct VgaFont {
    int height = 0;                       // 8 or 16 pixel rows per glyph, 8 pixels wide
    std::array<uint8_t, 256 * 16> bits{}; // glyph c row y at c * height + y, bit 7 leftmost
    std::string source;                   // the file it came from

    const uint8_t* glyph(uint8_t c) const { return &bits[static_cast<size_t>(c * height)]; }
};

// The code page 437 set of `height` in a VGA BIOS image, found by the bitmap of glyph 1
// (the smiling face); nothing when the image has no such table.
std::optional<VgaFont> font_from_rom(const std::vector<uint8_t>& rom, int height);

// The code page 437 set of an uncompressed PSF (version 1 or 2) font 8 pixels wide. A font
// with a Unicode table is mapped through code page 437; one without is taken in order.
std::optional<VgaFont> font_from_psf(const std::vector<uint8_t>& psf, std::string* error);

// Whole file contents; a name ending in .gz is decompressed.
std::optional<std::vector<uint8_t>> read_font_file(const std::string& path);

// The font of `height` (8 or 16) from the usual places: the ROM, then for 8x16 the
// console font. Loaded once and kept.
const VgaFont* vga_font(int height, std::string* error);

} // namespace render
