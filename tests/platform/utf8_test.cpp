// The UTF-8 decoder: what it takes, and each kind of malformed input it refuses.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is one whole sequence, taken at the first and last code point of each length from one
// to four bytes, plus the code points just below and just above the surrogate range (0xD7FF and
// 0xE000).
TEST(Utf8, DecodesEachLengthAtItsBoundaries) {
    const struct {
        std::string bytes;
        char32_t cp;
    } cases[] = {
        {"A", U'A'},
        {std::string(1, '\0'), 0},
        {"\x7f", 0x7F},
        {"\xc2\x80", 0x80},
        {"\xdf\xbf", 0x7FF},
        {"\xe0\xa0\x80", 0x800},
        {"\xe2\x96\x80", 0x2580}, // upper half block
        {"\xed\x9f\xbf", 0xD7FF},
        {"\xee\x80\x80", 0xE000},
        {"\xef\xbf\xbf", 0xFFFF},
        {"\xf0\x90\x80\x80", 0x10000},
        {"\xf4\x8f\xbf\xbf", 0x10FFFF},
    };
    for (const auto& c : cases) {
        size_t at = 0;
        char32_t cp = 0;
        EXPECT_TRUE(utf8::decode(c.bytes, at, cp)) << std::hex << static_cast<unsigned>(c.cp);
        EXPECT_EQ(static_cast<unsigned>(cp), static_cast<unsigned>(c.cp));
        EXPECT_EQ(at, c.bytes.size()) << std::hex << static_cast<unsigned>(c.cp);
        // The appended "x" checks that sequence_length measures only the sequence at the front and
        // stops before the next byte: "\xc2\x80x" gives 2, not 3.
        EXPECT_EQ(utf8::sequence_length(c.bytes + "x"), c.bytes.size())
            << std::hex << static_cast<unsigned>(c.cp);
    }
}

// Each refused case must leave `at` at 0 and give a sequence_length of 0. The overlong cases hold
// values that fit a shorter form: "\xc0\x80" is 0 written in two bytes.
TEST(Utf8, RefusesMalformedSequencesWithoutMoving) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"a stray continuation byte", "\x80"},
        {"a lead byte that is never used", "\xff"},
        {"a sequence cut short", "\xe2\x96"},
        {"a lead byte followed by ASCII", "\xe2x\x80"},
        {"overlong two bytes", "\xc0\x80"},
        {"overlong three bytes", "\xe0\x9f\xbf"},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf"},
        {"a surrogate", "\xed\xa0\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80"},
    };
    for (const auto& c : cases) {
        size_t at = 0;
        char32_t cp = 0;
        EXPECT_FALSE(utf8::decode(c.bytes, at, cp)) << c.what;
        EXPECT_EQ(at, 0u) << c.what;
        EXPECT_EQ(utf8::sequence_length(c.bytes), 0u) << c.what;
    }
}

TEST(Utf8, WalksTextCharacterByCharacter) {
    // One character of each length in turn: a, then two-, three- and four-byte sequences, then z.
    const std::string text = "a\xc3\xa9\xe2\x96\x88\xf0\x9f\x8e\xb5z";
    std::u32string decoded;
    size_t at = 0;
    // The loop ends at the first refusal. Here that is the empty remainder, so `at` stops exactly
    // at text.size().
    for (char32_t cp = 0; utf8::decode(text, at, cp);)
        decoded += cp;
    EXPECT_EQ(decoded, U"a\u00e9\u2588\U0001F3B5z");
    EXPECT_EQ(at, text.size());
}

} // namespace
