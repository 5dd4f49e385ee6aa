// Text shown on a terminal: control characters and broken UTF-8 made visible, every
// other character kept.
#include <gtest/gtest.h>

#include "tools/cli/command_line.h"

namespace {

// Bytes below 0x20, 0x7F, C1 controls written as UTF-8 or as single bytes, overlong forms,
// surrogates, code points past U+10FFFF and sequences cut short become \xHH in upper-case hex.
// Valid UTF-8 from U+00A0 up is kept as it is.
TEST(VisibleText, ControlCharactersAndBrokenUtf8AreShownAsBytes) {
    const struct {
        const char* what;
        std::string in, shown;
    } cases[] = {
        {"plain text", "art/zorvan.ans", "art/zorvan.ans"},
        {"a window title", "\x1b]0;owned\x07.ans", "\\x1B]0;owned\\x07.ans"},
        {"clear screen, line feed, tab, delete", "\x1b[2J\n\t\x7f", "\\x1B[2J\\x0A\\x09\\x7F"},
        {"a NUL", std::string("a\0b", 3), "a\\x00b"},
        {"C1 CSI and OSC in UTF-8",
         "\xc2\x9b"
         "2J\xc2\x9d",
         "\\xC2\\x9B2J\\xC2\\x9D"},
        {"the first character past C1", "\xc2\xa0", "\xc2\xa0"},
        {"letters of other scripts", "f\xc3\xbcr \xe2\x94\x80 \xf0\x9f\x8e\xa8",
         "f\xc3\xbcr \xe2\x94\x80 \xf0\x9f\x8e\xa8"},
        {"a lone CSI byte",
         "\x9b"
         "2J",
         "\\x9B2J"},
        {"overlong forms", "\xc0\xbb\xe0\x80\xaf", "\\xC0\\xBB\\xE0\\x80\\xAF"},
        {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"cut short at the end", "ok\xe2\x94", "ok\\xE2\\x94"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::visible(c.in), c.shown) << c.what;
}

} // namespace
