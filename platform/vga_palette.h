// The 16 colours of the VGA text palette, the one table of them: the terminal renderer
// writes them as 24-bit colours (and finds the nearest of 256), the PNG writer and the
// GIF recorder use them as their palettes, the web frame as canvas pixels.
#pragma once
#include <cstdint>

namespace dos {

struct Rgb {
    uint8_t r, g, b;
};

// Colours 0 to 15: black, blue, green, cyan, red, magenta, brown, light grey, dark grey,
// light blue, light green, light cyan, light red, light magenta, yellow, white.
inline constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Colour `colour` (0-15) as 0xRRGGBB.
constexpr uint32_t vga_rgb(int colour) {
    const Rgb& c = kVgaPalette[colour & 15];
    return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

} // namespace dos
