// A 256-colour picture read from a GIF file, as RGBA pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4
};

// Reads the first image of a GIF. Returns false with a readable reason on failure.
bool LoadGif(const std::string& path, RgbaPicture* out, std::string* error);
