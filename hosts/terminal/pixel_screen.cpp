/*
 * Turns the 640 x 400 text screen into a picture in the terminal's pixels. `place_pixels` picks
 * the scale and corner from the window and cell size, and `PixelCanvas::reset` takes that
 * placement and sizes both buffers, so it must come before any other call. `draw_cell` draws
 * glyphs at 1x into the screen buffer, and `scale_cells` then resamples only the given cells into
 * the picture. It returns the picture pixels they now cover, ready to be sent.
 */
#include "hosts/terminal/pixel_screen.h"

#include <algorithm>

#include "hosts/vga/cell.h"
#include "hosts/vga/font.h"
#include "platform/vga_palette.h"

namespace term {
namespace {

// The VGA colour nearest to an RGB colour.
uint8_t nearest_colour(int r, int g, int b) {
    // Ties keep the lower palette index, since only a strictly smaller distance replaces the best.
    int best = 0, best_distance = 1 << 30;
    for (int c = 0; c < 16; ++c) {
        const dos::Rgb& p = dos::kVgaPalette[c];
        const int dr = r - p.r, dg = g - p.g, db = b - p.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = c;
        }
    }
    return static_cast<uint8_t>(best);
}

} // namespace

PixelPlacement place_pixels(const TerminalSize& size, bool cell_aligned) {
    PixelPlacement p;
    p.cell_width = size.cell_width;
    p.cell_height = size.cell_height;
    // With an unknown cell size or an empty window, `fits` stays false and the scale stays 1/1.
    if (size.cell_width <= 0 || size.cell_height <= 0 || size.cols <= 0 || size.rows <= 0) return p;
    const int window_w = size.cols * size.cell_width;
    const int window_h = (size.rows - (cell_aligned ? 1 : 0)) * size.cell_height;
    // For example, 100 cols x 10 px by 30 rows x 20 px with sixel gives 1000 x 580; min(1000/640,
    // 580/400) = 1, so the scale is 1x.
    const int whole = std::min(window_w / kScreenPixelsWide, window_h / kScreenPixelsHigh);
    if (whole >= 1) {
        p.scale_num = whole;
    } else {
        // 640 and 400 share the factor 80: 1/n of either is whole when n divides 80.
        for (int n : {2, 4, 5, 8, 10, 16, 20, 40, 80}) {
            // The smallest n that fits wins, which is the largest scale. A 500 x 300 window takes
            // n = 2 (320 x 200).
            if (kScreenPixelsWide / n <= window_w && kScreenPixelsHigh / n <= window_h) {
                p.scale_den = n;
                break;
            }
        }
        // Not even 1/80 (8 x 5) fits, so the picture cannot be shown.
        if (p.scale_den == 1) return p;
    }
    p.width = kScreenPixelsWide * p.scale_num / p.scale_den;
    p.height = kScreenPixelsHigh * p.scale_num / p.scale_den;
    p.left = (window_w - p.width) / 2;
    p.top = (window_h - p.height) / 2;
    if (cell_aligned) {
        // Rounding down keeps the picture inside the window, because centring left at least as
        // much room on the right and below.
        p.left -= p.left % size.cell_width;
        p.top -= p.top % size.cell_height;
    }
    p.fits = true;
    return p;
}

void PixelCanvas::reset(const PixelPlacement& place, int rows) {
    num_ = place.scale_num;
    den_ = place.scale_den;
    width_ = place.width;
    height_ = place.height;
    // Both modes fill 400 pixels: 25 rows of 16, or 50 rows of 8.
    glyph_height_ = rows > 25 ? 8 : 16;
    screen_.assign(static_cast<size_t>(kScreenPixelsWide) * kScreenPixelsHigh, 0);
    picture_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

void PixelCanvas::draw_cell(int col, int row, uint16_t cell, const render::VgaFont& font) {
    const size_t at =
        static_cast<size_t>(row * glyph_height_) * kScreenPixelsWide + static_cast<size_t>(col * 8);
    // A cell whose glyph would run past the buffer is skipped, for example a row beyond the mode
    // or a call before `reset`.
    if (at + static_cast<size_t>(glyph_height_ - 1) * kScreenPixelsWide + 8 > screen_.size())
        return;
    render::draw_cell(static_cast<uint8_t>(cell & 0xFF), static_cast<uint8_t>(cell >> 8), font,
                      &screen_[at], kScreenPixelsWide);
}

Rect PixelCanvas::scale_cells(const Rect& cells) {
    // The start is floored and the end rounded up. At 1/2, cells x 1..3 cover source 8..24 and
    // picture 4..12.
    const Rect source{cells.x0 * 8, cells.y0 * glyph_height_, cells.x1 * 8,
                      cells.y1 * glyph_height_};
    // The picture's pixels whose source lies in `source`, whole pixels outward.
    Rect r{source.x0 * num_ / den_, source.y0 * num_ / den_, (source.x1 * num_ + den_ - 1) / den_,
           (source.y1 * num_ + den_ - 1) / den_};
    r.x1 = std::min(r.x1, width_);
    r.y1 = std::min(r.y1, height_);
    const int n = den_;
    for (int y = r.y0; y < r.y1; ++y) {
        uint8_t* out = &picture_[static_cast<size_t>(y) * stride()];
        // At a whole scale, each picture pixel copies the screen pixel at its coordinate divided
        // by `num_`.
        if (n == 1) {
            const uint8_t* in = &screen_[static_cast<size_t>(y / num_) * kScreenPixelsWide];
            for (int x = r.x0; x < r.x1; ++x)
                out[x] = in[x / num_];
            continue;
        }
        // Below 1x: each pixel is the colour nearest to the mean of its n x n block.
        for (int x = r.x0; x < r.x1; ++x) {
            // At 1/2, picture pixel (3, 1) averages screen pixels x 6..7 and y 2..3.
            int red = 0, green = 0, blue = 0;
            for (int sy = y * n; sy < y * n + n; ++sy) {
                const uint8_t* in = &screen_[static_cast<size_t>(sy) * kScreenPixelsWide];
                for (int sx = x * n; sx < x * n + n; ++sx) {
                    const dos::Rgb& c = dos::kVgaPalette[in[sx]];
                    red += c.r;
                    green += c.g;
                    blue += c.b;
                }
            }
            out[x] = nearest_colour(red / (n * n), green / (n * n), blue / (n * n));
        }
    }
    return r;
}

} // namespace term
