// The tall canvas past its million rows: the piece scrolls, and the last million rows
// are drawn, in order.
#include "tools/ansiview/tall_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace ansiview {
namespace {

std::string row_text(const TallCanvas& tall, int row) {
    std::string text;
    for (int c = 0; c < 80; ++c)
        text += static_cast<char>(tall.cells()[static_cast<size_t>(row) * 160 + c * 2]);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TallCanvas, PastItsMillionRowsTheLastMillionAreDrawnInOrder) {
    constexpr int kRows = TallCanvas::kMaxRows + 1234;
    std::string art;
    for (int i = 1; i <= kRows; ++i)
        art += std::to_string(i) + "\r\n";
    TallCanvas tall;
    int rows = 0;
    std::string error;
    ASSERT_TRUE(tall.draw(art, 80, &rows, &error)) << error;
    // The cursor ends on a fresh row below the last one, a million rows down.
    EXPECT_EQ(rows, TallCanvas::kMaxRows - 1);
    EXPECT_EQ(row_text(tall, 0), std::to_string(kRows - TallCanvas::kMaxRows + 2));
    EXPECT_EQ(row_text(tall, 500'000), std::to_string(kRows - TallCanvas::kMaxRows / 2 + 2));
    EXPECT_EQ(row_text(tall, rows - 1), std::to_string(kRows));

    // The canvas serves the next piece as a fresh one.
    ASSERT_TRUE(tall.draw("next\r\npiece", 80, &rows, &error)) << error;
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(row_text(tall, 0), "next");
    EXPECT_EQ(row_text(tall, 2), "");
}

} // namespace
} // namespace ansiview
