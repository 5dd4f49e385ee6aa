// Pictures as terminal output: a rectangle of VGA palette indices as a sixel image or as a
// kitty graphics image. Pure: the bytes are appended to a string.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace term {

// Pixels of palette indices (0-15): `width` x `height`, `stride` indices a row.
struct IndexedPixels {
    const uint8_t* pixels = nullptr;
    size_t stride = 0;
    int width = 0, height = 0;
};

// A sixel image of `image` at the cursor, every pixel painted (the background mode keeps
// pixels it does not paint, so nothing beyond the image changes). The colour registers
// hold percentages: 0x55 and 0xAA go out as 33% and 67%, the nearest there are.
void append_sixel(const IndexedPixels& image, std::string& out);

// Where a kitty image is placed: at the cursor's cell, `offset_x`, `offset_y` pixels into
// it, with image and placement id `id`; the cursor does not move and the terminal sends no
// reply. Later ids are drawn over earlier ones (their z-index is the id).
struct KittyPlacement {
    uint32_t id = 1;
    int offset_x = 0, offset_y = 0;
};

// A kitty graphics image of `image` (24-bit colour, zlib-compressed, in chunks of 4096
// base64 bytes), transmitted and placed in one command.
void append_kitty_image(const IndexedPixels& image, const KittyPlacement& place, std::string& out);
// Deletes every image this program placed, and frees their data.
inline constexpr const char kKittyDeleteAll[] = "\x1b_Ga=d,d=A,q=2\x1b\\";
// Deletes the image `id` and its data.
void append_kitty_delete(uint32_t id, std::string& out);

// The cursor to 0-based cell (`x`, `y`).
void append_cursor_to(int x, int y, std::string& out);

} // namespace term
