/*
 * Chooses which part of the 80-column screen a smaller terminal shows. focus_from turns the
 * program's 1-based hint, or the cursor's row, into 0-based spans. follow_axis moves one axis as
 * little as keeps those spans in view. ScreenWindow::place applies it to both axes plus the cursor
 * and centres the viewport on the terminal. It also remembers the focus it followed, so a window
 * moved by hand through move() stays put until the focus changes.
 */
#include "hosts/terminal/screen_window.h"

#include <algorithm>

#include "hosts/terminal/renderer.h"

namespace term {
namespace {

Span span_of(int first_1, int last_1, int cells) {
    // Turns 1-based inclusive edges into 0-based cells inside the screen: with 25 rows, top 0 and
    // bottom 30 give {0, 24}.
    return {std::clamp(first_1 - 1, 0, cells - 1), std::clamp(last_1 - 1, 0, cells - 1)};
}

// The least move of `offset` that brings `target` into a window of `shown` cells.
int include(int offset, int shown, Span target) {
    // The second check wins for a target wider than the window, which shows its start. For
    // example, offset 0, shown 12 and target {20, 22} give 11, so cells 11 to 22 are shown.
    if (target.last >= offset + shown) offset = target.last - shown + 1;
    if (target.first < offset) offset = target.first;
    return offset;
}

} // namespace

bool shows_screen(int cols, int rows, int screen_rows) {
    // A terminal may show the whole screen, or a window at least kWindowMinCols x kWindowMinRows
    // on screens of any height.
    return (cols >= kFrameCols && rows >= screen_rows) ||
           (cols >= kWindowMinCols && rows >= kWindowMinRows);
}

Focus focus_from(const dos::ViewFocus& hint, int screen_rows, int cursor_x, int cursor_y,
                 bool cursor_visible) {
    Focus f;
    if (hint.area.empty()) {
        // Without a hint, the focus is the whole width and the cursor's row, given to span_of
        // 1-based.
        f.area_x = f.spot_x = {0, kFrameCols - 1};
        f.area_y = f.spot_y = span_of(cursor_y + 1, cursor_y + 1, screen_rows);
    } else {
        const dos::ViewRect& spot = hint.spot.empty() ? hint.area : hint.spot;
        f.area_x = span_of(hint.area.left, hint.area.right, kFrameCols);
        f.area_y = span_of(hint.area.top, hint.area.bottom, screen_rows);
        f.spot_x = span_of(spot.left, spot.right, kFrameCols);
        f.spot_y = span_of(spot.top, spot.bottom, screen_rows);
    }
    f.cursor = cursor_visible;
    // The cursor's place is recorded only while it is shown. A hidden cursor that moves then
    // leaves the focus equal, and the window does not follow it.
    if (f.cursor) {
        f.cursor_x = cursor_x;
        f.cursor_y = cursor_y;
    }
    return f;
}

int follow_axis(int offset, bool fresh, bool from_end, int shown, int screen, Span area,
                Span spot) {
    const bool area_fits = area.size() <= shown;
    if (fresh) {
        if (!area_fits)
            offset = area.first;
        else if (from_end)
            offset = area.last - shown + 1;
        else
            offset = area.first - (shown - area.size()) / 2;
    }
    const Span target = area_fits ? area : spot;
    if (target.size() <= shown) {
        offset = include(offset, shown, target);
    } else if (fresh) {
        offset = target.first + (target.size() - shown) / 2; // centred on what cannot fit
    } else if (offset > target.last || offset + shown <= target.first) {
        offset = include(offset, shown, {target.first, target.first});
    }
    // The max handles a screen shorter than the window, pinning the offset to 0.
    return std::clamp(offset, 0, std::max(0, screen - shown));
}

Viewport ScreenWindow::place(int cols, int rows, int screen_rows, const Focus& focus, bool fresh) {
    Viewport v;
    v.cols = std::min(cols, kFrameCols);
    v.rows = std::min(rows, screen_rows);
    // The viewport is centred on a larger terminal: 100 columns give term_x 10.
    v.term_x = (cols - v.cols) / 2;
    v.term_y = (rows - v.rows) / 2;
    // The first call always starts afresh.
    fresh = fresh || !placed_;
    // An unchanged focus leaves left_ and top_ where move() put them.
    if (fresh || !(focus == followed_)) {
        left_ = follow_axis(left_, fresh, false, v.cols, kFrameCols, focus.area_x, focus.spot_x);
        top_ = follow_axis(top_, fresh, true, v.rows, screen_rows, focus.area_y, focus.spot_y);
        if (focus.cursor) {
            // The cursor is applied after the area, so it stays in view even where the area is
            // left partly out.
            left_ = include(left_, v.cols, {focus.cursor_x, focus.cursor_x});
            top_ = include(top_, v.rows, {focus.cursor_y, focus.cursor_y});
        }
        followed_ = focus;
        placed_ = true;
    }
    // This bounds hand moves and stale offsets after the terminal or screen changed size.
    left_ = std::clamp(left_, 0, kFrameCols - v.cols);
    top_ = std::clamp(top_, 0, screen_rows - v.rows);
    v.left = left_;
    v.top = top_;
    return v;
}

void ScreenWindow::move(int columns, int rows) {
    // Clamped by the next place().
    left_ = std::max(0, left_ + columns);
    top_ = std::max(0, top_ + rows);
}

int edge_marks(const Viewport& view, int screen_rows, EdgeMark marks[4]) {
    int n = 0;
    // The left and right marks share the window's middle row.
    const int middle = view.rows / 2;
    if (view.top > 0) marks[n++] = {view.cols - 1, 0, 0x1E}; // ▲
    if (view.top + view.rows < screen_rows) marks[n++] = {view.cols - 1, view.rows - 1, 0x1F}; // ▼
    if (view.left > 0) marks[n++] = {0, middle, 0x11};                                  // ◄
    if (view.left + view.cols < kFrameCols) marks[n++] = {view.cols - 1, middle, 0x10}; // ►
    // Entries of `marks` from n on are left untouched.
    return n;
}

} // namespace term
