// An animated GIF of a text screen, written frame by frame as the screen plays. Each
// frame is given as cells; only the rectangle of cells that changed since the frame
// before is stored, and a frame equal to the one before only lengthens its time, so a
// long piece stays small.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

namespace render {

class GifAnimation {
  public:
    GifAnimation() = default;
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // Starts the animation on `out`, which stays the caller's to close. `loop`: the
    // animation starts again after its last frame (which is held for the time given to
    // finish()); otherwise it plays once and stays there.
    bool open(std::FILE* out, bool loop, std::string* error);

    // The screen shown from `at_ms` on: 80 x `rows` cells, character then attribute,
    // drawn with the font of `font_height` (16 for 80x25, 8 for 80x50), the blink bit
    // ignored (a caller shows the off phase by blanking those cells). Times only grow;
    // a frame less than 10 ms after the one before replaces it. The first frame sets
    // the picture's size.
    bool add(int64_t at_ms, const uint8_t* cells, int rows, int font_height, std::string* error);

    // Writes the last frame, shown until `end_ms`, and ends the animation.
    bool finish(int64_t end_ms, std::string* error);

    // The bytes written so far.
    uint64_t bytes_written() const { return bytes_written_; }

  private:
    struct Screen {
        std::vector<uint8_t> cells;
        int rows = 0, font_height = 0;
        bool operator==(const Screen&) const = default;
    };
    static int write_to_stream(GifFileType* gif, const unsigned char* bytes, int size);
    bool write_pending(int delay_cs, std::string* error);
    bool fail(std::string* error, const std::string& what);

    GifFileType* gif_ = nullptr;
    std::FILE* out_ = nullptr; // nullptr once the animation is dropped
    uint64_t bytes_written_ = 0;
    bool loop_ = false;
    int width_ = 0, height_ = 0;
    Screen shown_;   // what the file shows after its frames so far
    Screen pending_; // the next frame, waiting to learn how long it stays
    int64_t pending_cs_ = -1;
    std::vector<uint8_t> pixels_; // scratch for one frame's rectangle
    int frames_written_ = 0;
};

} // namespace render
