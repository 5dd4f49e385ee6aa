// The screen as a picture in a terminal's pixels: its scale and place in the window, and
// the picture itself, palette indices drawn with the VGA fonts and scaled. Pure.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/terminal/link.h"

namespace render {
struct VgaFont;
}

namespace term {

// The screen is 640 x 400 pixels in either text mode (8x16 glyphs in 25 rows, 8x8 in 50).
constexpr int kScreenPixelsWide = 640;
constexpr int kScreenPixelsHigh = 400;

struct PixelPlacement {
    bool fits = false; // the terminal's cell size is known and the picture has room
    // The picture is the screen scaled by `scale_num` / `scale_den`: a whole number, or
    // below 1x the largest 1/n whose picture has whole pixels (n divides 80) and fits.
    int scale_num = 1, scale_den = 1;
    int width = 0, height = 0; // the picture, in pixels
    int left = 0, top = 0;     // its top-left corner in the window's pixels
    int cell_width = 0, cell_height = 0;
};

// The picture centred in a window of `size` (its cell size in pixels known). With
// `cell_aligned` (sixel, which draws only at a cell's corner) the corner moves up and left
// onto a cell's corner, and the last row stays free, since a sixel image reaching it would
// scroll the screen.
PixelPlacement place_pixels(const TerminalSize& size, bool cell_aligned);

// A rectangle of pixels or cells: [x0, x1) x [y0, y1).
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(const Rect& r) const {
        return x0 <= r.x0 && y0 <= r.y0 && r.x1 <= x1 && r.y1 <= y1;
    }
};

// The screen's picture: cells are drawn at 1x, then the parts that changed are scaled.
class PixelCanvas {
  public:
    // Starts again at `place`'s scale, for a screen of `rows` rows.
    void reset(const PixelPlacement& place, int rows);
    // Draws cell (`col`, `row`), `cell` as (attribute << 8 | character), at 1x.
    void draw_cell(int col, int row, uint16_t cell, const render::VgaFont& font);
    // Scales the cells in `cells` into the picture; returns the picture's pixels they cover.
    Rect scale_cells(const Rect& cells);

    const uint8_t* picture() const { return picture_.data(); }
    size_t stride() const { return static_cast<size_t>(width_); }
    int width() const { return width_; }
    int height() const { return height_; }
    int glyph_height() const { return glyph_height_; }

  private:
    int num_ = 1, den_ = 1, width_ = 0, height_ = 0, glyph_height_ = 16;
    std::vector<uint8_t> screen_;  // 640 x 400 palette indices
    std::vector<uint8_t> picture_; // width_ x height_
};

} // namespace term
