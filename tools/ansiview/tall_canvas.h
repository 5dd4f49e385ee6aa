// Cells for a piece of any height, so that nothing scrolls away. Address space for
// kMaxRows rows is reserved at once and rows are made blank shortly before the cursor
// can reach them, so the canvas never moves and memory grows with the piece, not with
// the reservation. One canvas serves piece after piece.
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

    // Draws the whole piece from the canvas's top, through standard output's text
    // stream as DOS would, and sets `rows` to its height: down to its last row that is
    // not untouched canvas. False when the address space could not be reserved.
    bool draw(std::string_view art, int* rows, std::string* error);

    const uint8_t* cells() const { return cells_; }

  private:
    static constexpr size_t kRowBytes = 160;
    static constexpr size_t kBytes = static_cast<size_t>(kMaxRows) * kRowBytes;
    static constexpr int kStepRows = 4096;

    // Blank rows up to at least `rows` (within kMaxRows), in steps.
    void make_ready(int rows);
    // Blank again for the next piece the rows the last one may have drawn on.
    void clear();
    void blank(int from, int to);
    bool row_untouched(int row) const;

    uint8_t* cells_ = nullptr;
    int ready_ = 0;
    int dirty_ = 0; // rows from here down are blank still
};

} // namespace ansiview
