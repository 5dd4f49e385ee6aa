// What every full-screen picture routine does with its table.
#pragma once
#include <cstdint>

constexpr int kPictureRows = 50;
constexpr int kPictureCols = 80;
constexpr int kPictureCells = kPictureRows * kPictureCols;

constexpr int kMode80x25 = 3;
constexpr int kMode80x50 = 64;

// Switches to `mode`, clears the screen and copies the rows that mode shows (25 or 50)
// of `picture`, cell by cell from the top-left, straight into video memory.
void paint_picture(const uint16_t* picture, int mode);
