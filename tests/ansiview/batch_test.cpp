// The names of the PNGs a batch writes.
#include "tools/ansiview/batch.h"

#include <gtest/gtest.h>

namespace ansiview {
namespace {

TEST(Batch, PngNamesComeFromTheInputName) {
    EXPECT_EQ(png_name("art/LOGO.ANS"), "LOGO.png");
    EXPECT_EQ(png_name("a.b/piece.tar.ans"), "piece.tar.png");
    EXPECT_EQ(png_name("noext"), "noext.png");
    EXPECT_EQ(png_name("dir.d/.hidden"), ".hidden.png");
}

// Two inputs that would overwrite each other's PNG are named before anything is written.
TEST(Batch, InputsThatShareAPngNameAreRefused) {
    EXPECT_EQ(png_name_clash({"a/LOGO.ANS", "b/logo.ans", "LOGO.asc"}),
              "LOGO.asc and a/LOGO.ANS would both be written as LOGO.png");
    EXPECT_EQ(png_name_clash({"a/LOGO.ANS", "b/logo.ans", "c/board.ans"}), "");
    EXPECT_EQ(png_name_clash({}), "");
}

} // namespace
} // namespace ansiview
