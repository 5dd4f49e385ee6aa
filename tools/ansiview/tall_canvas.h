// Cells for a piece of any height, so that nothing scrolls away. Address space for
// kMaxRows rows of 80 columns is reserved at once (a wider piece gets as many fewer
// rows) and rows are made blank shortly before the cursor can reach them, so the
// canvas never moves and memory grows with the piece, not with the reservation. One
// canvas serves piece after piece, of any width.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ansiview {

class TallCanvas {
  public:
    static constexpr int kMaxRows = 1'000'000;

    TallCanvas();
    TallCanvas(const TallCanvas&) = delete;
    TallCanvas& operator=(const TallCanvas&) = delete;
    ~TallCanvas();

    // Draws the whole piece from the canvas's top, `cols` columns wide (1 to 255),
    // through standard output's text stream as DOS would, and sets `rows` to its
    // height: down to its last row that is not untouched canvas. False when the
    // address space could not be reserved.
    bool draw(std::string_view art, int cols, int* rows, std::string* error);

    // The most rows of `cols` columns.
    static int max_rows(int cols) {
        return static_cast<int>(kBytes / (static_cast<size_t>(cols) * 2));
    }

    const uint8_t* cells() const { return cells_; }

  private:
    static constexpr size_t kBytes = static_cast<size_t>(kMaxRows) * 160;
    static constexpr size_t kStepBytes = 4096 * 160;

    // Blank rows up to at least `rows` of the piece's width (within its most), in
    // steps; returns how many rows are ready.
    int make_ready(int rows);
    // Blank again for the next piece the bytes the last one may have drawn on. A
    // blank canvas is the same bytes at any width, so what is ready is kept in bytes.
    void clear();
    void blank(size_t from, size_t to);
    bool row_untouched(int row) const;

    uint8_t* cells_ = nullptr;
    size_t row_bytes_ = 160; // of the piece being drawn
    size_t ready_ = 0;       // bytes made blank from the start
    size_t dirty_ = 0;       // bytes from here on are blank still
};

} // namespace ansiview
