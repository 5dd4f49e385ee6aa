// Pictures read back in tests: a PNG, and every frame of an animated GIF as a viewer
// shows it (each frame drawn over the ones before), as RGB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testpic {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, row by row
    bool operator==(const Picture&) const = default;
    // Pixels that are not black.
    int64_t lit_pixels() const;
};

struct Frame {
    Picture picture;  // the whole picture after this frame is drawn (may be left empty)
    int delay_cs = 0; // how long it stays, 1/100 s
    int left = 0, top = 0, width = 0, height = 0; // the rectangle the frame stored
    uint64_t hash = 0; // of the whole picture, kept even when the picture is not
};

struct Animation {
    int width = 0, height = 0;
    bool loops = false; // has the loop-for-ever application extension
    int64_t length_cs() const;
    std::vector<Frame> frames;
};

// False with a message in `error` when the file cannot be read as one.
bool read_png(const std::string& path, Picture& out, std::string& error);
// With `all_pictures` false only the first and the last frame keep their picture, which
// spares the memory of a long animation.
bool read_gif(const std::string& path, Animation& out, std::string& error,
              bool all_pictures = true);

} // namespace testpic
