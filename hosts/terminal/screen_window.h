// A window onto a screen larger than the terminal: which part of the 80x25 or 80x50
// screen a smaller terminal shows, following what the person works with without jumping
// about, and moved by hand. Pure: the session gives it the terminal's size, the screen's
// rows and the focus.
#pragma once

#include "platform/view_focus.h"

namespace term {

// The smallest terminal that shows a window; below it the session shows the notice.
constexpr int kWindowMinCols = 40;
constexpr int kWindowMinRows = 12;

// True where a terminal of `cols` x `rows` shows the screen, whole or through a window.
bool shows_screen(int cols, int rows, int screen_rows);

// Cells along one axis, 0-based and inclusive.
struct Span {
    int first = 0, last = 0;
    int size() const { return last - first + 1; }
    bool operator==(const Span&) const = default;
};

// What the window keeps in view, in screen cells.
struct Focus {
    Span area_x, area_y; // in view where it fits
    Span spot_x, spot_y; // else at least this
    bool cursor = false; // the text cursor shows at (cursor_x, cursor_y): it stays in view
    int cursor_x = 0, cursor_y = 0;
    bool operator==(const Focus&) const = default;
};

// The focus of a screen of `screen_rows` rows from the program's hint; with none, the
// output's place (the cursor's row; across, the whole width, so that the window does not
// swing with every character written).
Focus focus_from(const dos::ViewFocus& hint, int screen_rows, int cursor_x, int cursor_y,
                 bool cursor_visible);

// One axis: the first cell of a window of `shown` cells onto `screen` cells, moved from
// `offset` as little as keeps `area` in view where it fits, else `spot`. A fresh window
// (a new screen) starts with the area's end at its end where `from_end` (so that as much
// as fits above the toolbar shows), else centred on it; an area that does not fit starts
// at its beginning.
int follow_axis(int offset, bool fresh, bool from_end, int shown, int screen, Span area, Span spot);

// What of the screen the terminal shows, and where.
struct Viewport {
    int left = 0, top = 0;      // the first screen cell shown
    int cols = 80, rows = 25;   // cells shown
    int term_x = 0, term_y = 0; // the terminal cell it stands at
    bool operator==(const Viewport&) const = default;
};

class ScreenWindow {
  public:
    // The viewport on a terminal of `cols` x `rows` (large enough: shows_screen) for a
    // screen of `screen_rows` rows. An axis the screen fits is centred; on the others
    // the window follows `focus` when it changed since the last call, and starts afresh
    // where `fresh` (a new screen, a resize).
    Viewport place(int cols, int rows, int screen_rows, const Focus& focus, bool fresh);
    // Moves the window by hand; the next change of focus takes over again.
    void move(int columns, int rows);
    // The focus the window last followed.
    const Focus& followed() const { return followed_; }

  private:
    int left_ = 0, top_ = 0;
    Focus followed_;
    bool placed_ = false;
};

// Marks at the edges of a window that show where more of the screen lies: the
// characters (code page 437) and cells they take, in window cells.
constexpr unsigned char kEdgeMarkAttribute = 0x70; // black on light grey
struct EdgeMark {
    int x = 0, y = 0;
    unsigned char glyph = 0;
};
// Up to four marks: above (top right), below (bottom right), left and right (middle
// row, first and last column).
int edge_marks(const Viewport& view, int screen_rows, EdgeMark marks[4]);

} // namespace term
