// The ASCII stand-ins a terminal without Unicode shows: what the screens tell
// apart stays apart.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>

#include "platform/cp437.h"

namespace {

// '#' is what the chooser's legend writes for "a digit"; among the pictures' glyphs it
// stands only for the solid ones: a half block, a small square or an inverse bullet
// drawn as '#' makes frames solid walls and legends wrong.
TEST(AsciiStandIn, OnlyTheSolidBlocksStandAsHash) {
    for (int code = 0; code < 256; ++code) {
        const bool solid = code == '#' || code == 0xDB || code == 0xB2; // full block, dark shade
        EXPECT_EQ(cp437::to_ascii(static_cast<uint8_t>(code)) == '#', solid)
            << "code 0x" << std::hex << code;
    }
    // The upper and the lower half of a cell stay apart too.
    EXPECT_NE(cp437::to_ascii(0xDF), cp437::to_ascii(0xDC));
}

// The marks the screens draw as marks read as marks, not as letters or digits.
TEST(AsciiStandIn, MarksAreNoLetters) {
    struct Mark {
        const char* what;
        std::initializer_list<uint8_t> codes;
    };
    const Mark marks[] = {
        {"the small square of the legend and the farewell", {0xFE}},
        {"the bullets and dots", {0x07, 0xF9, 0xFA}},
        {"the notes on design 6's staff", {0x0D, 0x0E}},
        {"the section sign", {0x15}},
        {"the suits and the sun", {0x03, 0x04, 0x05, 0x06, 0x0F}},
        {"the inverse bullet and circle", {0x08, 0x0A}},
    };
    for (const Mark& mark : marks)
        for (uint8_t code : mark.codes)
            EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(cp437::to_ascii(code))))
                << mark.what << ": code 0x" << std::hex << int{code} << " stands as "
                << cp437::to_ascii(code);
}

// Text read aloud keeps the words and drops the drawing: exactly the characters
// whose glyph is a box-drawing, block or shade character become spaces.
TEST(ReadingText, DropsTheDrawingAndKeepsEverythingElse) {
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = cp437::kUnicode[code];
        const bool drawing = glyph >= 0x2500 && glyph <= 0x259F;
        const uint8_t read = cp437::reading_char(static_cast<uint8_t>(code));
        EXPECT_EQ(read, drawing ? ' ' : code) << "code 0x" << std::hex << code;
    }
}

} // namespace
