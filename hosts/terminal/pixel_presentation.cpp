#include "hosts/terminal/pixel_presentation.h"

#include <algorithm>

#include "hosts/terminal/graphics_protocol.h"
#include "hosts/vga/font.h"

namespace term {
namespace {

// Past this many kitty images over the full picture, the next change sends a new full
// picture, so the terminal never holds more than a bounded number.
constexpr size_t kMostPlaced = 64;

// The changed cells of two frames as rectangles: a row's changed span, merged with the
// rectangle of the row above where they overlap (a highlight moved one line).
std::vector<Rect> changed_cells(const Frame& before, const Frame& after) {
    std::vector<Rect> rects;
    Rect open{};
    bool have_open = false;
    for (int row = 0; row < after.rows; ++row) {
        int first = -1, last = -1;
        for (int col = 0; col < kFrameCols; ++col) {
            const size_t i = static_cast<size_t>(row * kFrameCols + col);
            if (before.cells[i] == after.cells[i]) continue;
            if (first < 0) first = col;
            last = col;
        }
        if (first < 0) {
            if (have_open) rects.push_back(open);
            have_open = false;
            continue;
        }
        if (have_open && first < open.x1 && last >= open.x0) {
            open.x0 = std::min(open.x0, first);
            open.x1 = std::max(open.x1, last + 1);
            open.y1 = row + 1;
        } else {
            if (have_open) rects.push_back(open);
            open = Rect{first, row, last + 1, row + 1};
            have_open = true;
        }
    }
    if (have_open) rects.push_back(open);
    return rects;
}

} // namespace

PixelPresentation::PixelPresentation(PixelProtocol protocol, const render::VgaFont& font16,
                                     const render::VgaFont& font8)
    : protocol_(protocol), font16_(font16), font8_(font8) {}

void PixelPresentation::set_size(const TerminalSize& size) {
    if (size.cols == size_.cols && size.rows == size_.rows && size.cell_width == size_.cell_width &&
        size.cell_height == size_.cell_height)
        return;
    size_ = size;
    place_ = place_pixels(size, protocol_ == PixelProtocol::kSixel);
    have_last_frame_ = false;
}

void PixelPresentation::pointer_to_screen(int& x, int& y, int screen_rows) const {
    if (!place_.fits) return;
    // The middle of the terminal cell, in the picture's pixels, then in the screen's.
    const int px = (x / 8) * place_.cell_width + place_.cell_width / 2 - place_.left;
    const int py = (y / 8) * place_.cell_height + place_.cell_height / 2 - place_.top;
    const int sx = px * place_.scale_den / place_.scale_num;
    const int sy = py * place_.scale_den / place_.scale_num;
    const int glyph_height = kScreenPixelsHigh / screen_rows;
    x = std::clamp(sx, 0, kScreenPixelsWide - 1);
    y = std::clamp(sy * 8 / glyph_height, 0, screen_rows * 8 - 1);
}

void PixelPresentation::draw(const ScreenView& view, const Viewport&, std::string& out) {
    if (!place_.fits) return;
    const Frame frame = compose_frame(view);
    const render::VgaFont& font = frame.rows > 25 ? font8_ : font16_;
    std::vector<Rect> changed;
    if (!have_last_frame_ || last_frame_.rows != frame.rows ||
        (protocol_ == PixelProtocol::kKitty && placed_.size() >= kMostPlaced)) {
        // The whole picture: the terminal's screen cleared, earlier images deleted.
        canvas_.reset(place_, frame.rows);
        if (protocol_ == PixelProtocol::kKitty) out += kKittyDeleteAll;
        out += "\x1b[0m\x1b[?25l\x1b[2J";
        placed_.clear();
        next_id_ = 1;
        changed.push_back(Rect{0, 0, kFrameCols, frame.rows});
    } else {
        changed = changed_cells(last_frame_, frame);
    }
    for (const Rect& cells : changed)
        for (int row = cells.y0; row < cells.y1; ++row)
            for (int col = cells.x0; col < cells.x1; ++col)
                canvas_.draw_cell(col, row,
                                  frame.cells[static_cast<size_t>(row * kFrameCols + col)], font);
    // Every change is in the picture before any is sent: a sixel area may take in more.
    std::vector<Rect> areas;
    for (const Rect& cells : changed)
        areas.push_back(canvas_.scale_cells(cells));
    for (const Rect& area : areas)
        send(area, out);
    last_frame_ = frame;
    have_last_frame_ = true;
}

void PixelPresentation::send(const Rect& area, std::string& out) {
    Rect r = area;
    const int cw = place_.cell_width, ch = place_.cell_height;
    if (protocol_ == PixelProtocol::kSixel) {
        // A sixel image starts at a cell's corner: the area grows up and left to one (the
        // picture's corner is on one), and takes what the picture shows there.
        r.x0 -= (place_.left + r.x0) % cw;
        r.y0 -= (place_.top + r.y0) % ch;
    }
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    const int x = place_.left + r.x0, y = place_.top + r.y0;
    append_cursor_to(x / cw, y / ch, out);
    const IndexedPixels pixels{canvas_.picture() + static_cast<size_t>(r.y0) * canvas_.stride() +
                                   static_cast<size_t>(r.x0),
                               canvas_.stride(), r.x1 - r.x0, r.y1 - r.y0};
    if (protocol_ == PixelProtocol::kSixel) {
        append_sixel(pixels, out);
        return;
    }
    const uint32_t id = next_id_++;
    append_kitty_image(pixels, KittyPlacement{id, x % cw, y % ch}, out);
    // Images the new one covers are no longer seen: their data is freed.
    std::erase_if(placed_, [&](const Placed& p) {
        if (!r.contains(p.pixels)) return false;
        append_kitty_delete(p.id, out);
        return true;
    });
    placed_.push_back(Placed{id, r});
}

void PixelPresentation::forget() {
    have_last_frame_ = false;
}

void PixelPresentation::leave(std::string& out) {
    if (protocol_ == PixelProtocol::kKitty) out += kKittyDeleteAll;
    placed_.clear();
    have_last_frame_ = false;
}

} // namespace term
