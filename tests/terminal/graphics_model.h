// A terminal that draws pictures, for the tests: it reads what a pixel presentation writes
// (cursor moves, clears, kitty graphics commands, sixel images) and keeps the window as
// RGB pixels. Kitty images are read from their payloads; sixel images are decoded by
// libsixel's sixel2png, a decoder that is not ours.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/picture_files.h"

namespace term_test {

class GraphicsModel {
  public:
    // A window of `cols` x `rows` cells of `cell_width` x `cell_height` pixels.
    GraphicsModel(int cols, int rows, int cell_width, int cell_height);
    // False with `error` for what it cannot read (text, an unknown command, a broken
    // image). A sequence cut short at the end is kept for the next call.
    bool feed(const std::string& bytes, std::string& error);

    // The window as it shows now: cleared pixels, sixels, kitty images by z-index.
    testpic::Picture window() const;
    // The part of the window at (`left`, `top`), `width` x `height`.
    testpic::Picture crop(int left, int top, int width, int height) const;
    size_t kitty_images() const { return images_.size(); }
    int sixel_images() const { return sixels_; }

    // Marks a pixel the terminal's own background shows at (never a VGA colour).
    static constexpr uint32_t kBackground = 0x123456;

  private:
    struct Image {
        uint32_t id = 0;
        int z = 0, left = 0, top = 0;
        testpic::Picture picture;
    };
    bool kitty(const std::string& body, std::string& error);
    bool sixel(const std::string& body, std::string& error);
    void paint(const testpic::Picture& picture, int left, int top,
               std::vector<uint32_t>& into) const;

    int cols_, rows_, cell_w_, cell_h_;
    int x_ = 0, y_ = 0;
    std::vector<uint32_t> text_layer_; // cleared pixels and sixels
    std::vector<Image> images_;
    std::string tail_;                   // a sequence not yet whole
    std::vector<uint8_t> kitty_payload_; // decoded so far // chunks of the image being sent
    std::string kitty_keys_;
    int sixels_ = 0;
};

// A picture scaled up by a whole number.
testpic::Picture scale_picture(const testpic::Picture& picture, int scale);
// Each pixel as the index of the nearest VGA colour, for pictures whose colours went
// through sixel's percentages (0x55 comes back as 84 or 85).
std::vector<uint8_t> vga_indices(const testpic::Picture& picture);

} // namespace term_test
