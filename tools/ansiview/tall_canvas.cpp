#include "tools/ansiview/tall_canvas.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ansi.h"
#include "tools/ansiview/ansiview_args.h"

namespace ansiview {

TallCanvas::TallCanvas() {
    void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) cells_ = static_cast<uint8_t*>(p);
}

TallCanvas::~TallCanvas() {
    if (cells_ != nullptr) munmap(cells_, kBytes);
}

int TallCanvas::make_ready(int rows) {
    const size_t all = kBytes - kBytes % row_bytes_;
    const size_t want = std::min(all, static_cast<size_t>(rows) * row_bytes_);
    while (ready_ < want) {
        const size_t to = std::min(all, ready_ + kStepBytes);
        blank(ready_, to);
        ready_ = to;
    }
    return static_cast<int>(std::min(ready_, all) / row_bytes_);
}

void TallCanvas::clear() {
    blank(0, std::min(dirty_, ready_));
    dirty_ = 0;
}

void TallCanvas::blank(size_t from, size_t to) {
    for (size_t i = from; i < to; i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 0x07;
    }
}

bool TallCanvas::row_untouched(int row) const {
    const uint8_t* p = cells_ + static_cast<size_t>(row) * row_bytes_;
    for (size_t i = 0; i < row_bytes_; i += 2)
        if (p[i] != ' ' || p[i + 1] != 0x07) return false;
    return true;
}

// The piece is fed in short pieces: before each, enough blank rows stand below the
// cursor that it can never reach the canvas's end, so nothing scrolls away (a row of
// ESC[255B moves at most 255 rows per 6 bytes, and a position names at most row 255).
bool TallCanvas::draw(std::string_view art, int cols, int* rows, std::string* error) {
    constexpr size_t kPieceBytes = 64;
    constexpr int kHeadroomRows = 4096;
    if (cells_ == nullptr) {
        *error = std::string("no memory for the canvas: ") + std::strerror(errno);
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(art.data());
    int x = 0, y = 0;
    dos::AnsiState state;
    clear();
    row_bytes_ = static_cast<size_t>(cols) * 2;
    const int most = max_rows(cols);
    dos::AnsiCanvas canvas{cells_, make_ready(kHeadroomRows), &x, &y, &state};
    canvas.cols = cols;
    for (size_t at = 0, n = 0; at < art.size(); at += n) {
        canvas.rows = make_ready(std::max(y, canvas.lowest_row) + kHeadroomRows);
        // At its full height the canvas has no more rows to make ready: the rest goes in
        // one write, whose scrolling turns the rows like a ring and puts them back in
        // order once at its end (after every short piece, that cost the whole canvas).
        n = canvas.rows == most ? art.size() - at : std::min(kPieceBytes, art.size() - at);
        dos::ansi_write_text(canvas, bytes + at, n);
    }
    if (canvas.scrolls > 0)
        report("taller than " + std::to_string(most) + " rows: only the last ones are drawn");
    // Below the lowest row the cursor stood on, only a clear-screen writes: every row it
    // reached in its colour, then rows made ready after it blank. So if the row below is
    // untouched, so is every row after it, and the next piece need blank no further.
    const int below = canvas.lowest_row + 1;
    const bool clean_below = canvas.scrolls == 0 && (below >= canvas.rows || row_untouched(below));
    dirty_ = clean_below ? static_cast<size_t>(below) * row_bytes_ : ready_;
    // The piece ends at its last row that is not untouched canvas.
    int height = canvas.lowest_row + 1;
    while (height > 1 && row_untouched(height - 1))
        --height;
    *rows = height;
    return true;
}

} // namespace ansiview
