// A 256-colour picture read from a GIF file, as RGBA pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4
};

// The largest picture the issue shows: the VGA screen of mode 13h.
constexpr int kMaxGifWidth = 320;
constexpr int kMaxGifHeight = 200;

// Reads the first image of a GIF, record by record: its screen and its image are
// checked against kMaxGifWidth x kMaxGifHeight (and the image against the screen)
// before a pixel is decoded, and nothing after the first image is read. Returns false
// with a reason naming the file and the real cause on failure ("Permission denied",
// "an empty file", "not a GIF picture", the sizes, "cut short").
bool load_gif(const std::string& path, RgbaPicture* out, std::string* error);
