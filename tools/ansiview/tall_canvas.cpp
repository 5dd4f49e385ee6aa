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

void TallCanvas::make_ready(int rows) {
    while (ready_ < rows && ready_ < kMaxRows) {
        const int to = std::min(kMaxRows, ready_ + kStepRows);
        blank(ready_, to);
        ready_ = to;
    }
}

void TallCanvas::clear() {
    blank(0, std::min(dirty_, ready_));
    dirty_ = 0;
}

void TallCanvas::blank(int from, int to) {
    for (size_t i = static_cast<size_t>(from) * kRowBytes; i < static_cast<size_t>(to) * kRowBytes;
         i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 0x07;
    }
}

bool TallCanvas::row_untouched(int row) const {
    const uint8_t* p = cells_ + static_cast<size_t>(row) * kRowBytes;
    for (size_t i = 0; i < kRowBytes; i += 2)
        if (p[i] != ' ' || p[i + 1] != 0x07) return false;
    return true;
}

// The piece is fed in short pieces: before each, enough blank rows stand below the
// cursor that it can never reach the canvas's end, so nothing scrolls away (a row of
// ESC[255B moves at most 255 rows per 6 bytes, and a position names at most row 255).
bool TallCanvas::draw(std::string_view art, int* rows, std::string* error) {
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
    make_ready(kHeadroomRows);
    dos::AnsiCanvas canvas{cells_, ready_, &x, &y, &state};
    for (size_t at = 0, n = 0; at < art.size(); at += n) {
        make_ready(std::max(y, canvas.lowest_row) + kHeadroomRows);
        canvas.rows = ready_;
        // At its full height the canvas has no more rows to make ready: the rest goes in
        // one write, whose scrolling turns the rows like a ring and puts them back in
        // order once at its end (after every short piece, that cost the whole canvas).
        n = ready_ == kMaxRows ? art.size() - at : std::min(kPieceBytes, art.size() - at);
        dos::ansi_write_text(canvas, bytes + at, n);
    }
    if (canvas.scrolls > 0)
        report("taller than " + std::to_string(kMaxRows) + " rows: only the last ones are drawn");
    // Below the lowest row the cursor stood on, only a clear-screen writes: every row it
    // reached in its colour, then rows made ready after it blank. So if the row below is
    // untouched, so is every row after it, and the next piece need blank no further.
    const int below = canvas.lowest_row + 1;
    const bool clean_below = canvas.scrolls == 0 && (below >= ready_ || row_untouched(below));
    dirty_ = clean_below ? below : ready_;
    // The piece ends at its last row that is not untouched canvas.
    int height = canvas.lowest_row + 1;
    while (height > 1 && row_untouched(height - 1))
        --height;
    *rows = height;
    return true;
}

} // namespace ansiview
