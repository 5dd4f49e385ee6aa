/*
 * Draws text frames: it composes the screen, cuts a window with edge marks when the viewport is
 * smaller, and diffs against the last frame sent.
 */
#include "hosts/terminal/presentation.h"

namespace term {

void TextPresentation::draw(const ScreenView& view, const Viewport& port, std::string& out) {
    Frame frame = compose_frame(view);
    // Marks overwrite the window's edge cells, showing where more of the screen lies.
    if (port.cols < kFrameCols || port.rows < frame.rows) {
        frame = window_frame(frame, port.left, port.top, port.cols, port.rows);
        EdgeMark marks[4];
        const int n = edge_marks(port, view.rows, marks);
        for (int i = 0; i < n; ++i)
            frame.cells[static_cast<size_t>(marks[i].y * kFrameCols + marks[i].x)] =
                static_cast<uint16_t>(kEdgeMarkAttribute << 8 | marks[i].glyph);
    }
    frame.origin_x = port.term_x;
    frame.origin_y = port.term_y;
    render_frame(have_last_frame_ ? &last_frame_ : nullptr, frame, depth_, state_, out);
    last_frame_ = frame;
    have_last_frame_ = true;
}

void TextPresentation::forget() {
    have_last_frame_ = false;
    // The pen is unknown too, so the next draw resets every attribute before painting.
    state_ = TerminalState{};
}

} // namespace term
