// A row of the text screen as text: the characters as each charset writes them, the
// blanks at the row's end kept or dropped, and a frame's lines left out when read aloud.
#include "platform/row_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace {

// A row of kCols cells holding `chars` from the left, then `fill`.
std::string row(const std::string& chars, char fill = ' ') {
    std::string cells;
    for (int x = 0; x < dos::kCols; ++x) {
        cells += x < static_cast<int>(chars.size()) ? chars[static_cast<size_t>(x)] : fill;
        cells += '\x07';
    }
    return cells;
}

TEST(RowText, CharactersInEachCharsetAndTheRowsEnd) {
    using cp437::Charset;
    using dos::RowUse;
    const struct {
        const char* what;
        std::string cells;
        Charset charset;
        RowUse use;
        std::string text;
    } cases[] = {
        {"spaces dropped", row("ab \xdb"), Charset::kUtf8, RowUse::kReading, "ab \u2588"},
        {"NULs and 0xFF are blanks too", row("ab\xff", '\0'), Charset::kUtf8, RowUse::kReading,
         "ab"},
        {"a blank row", row(""), Charset::kUtf8, RowUse::kReading, ""},
        {"kept whole", row("ab"), Charset::kUtf8, RowUse::kWhole, "ab" + std::string(78, ' ')},
        {"stand-ins", row("\x01\xc4\xdb"), Charset::kAscii, RowUse::kReading, "o-#"},
        {"the code page's bytes, controls as stand-ins", row("\x1b\xdb"), Charset::kCp437,
         RowUse::kReading, "<\xdb"},
        {"read aloud: a frame's lines are blanks", row("\xc9\xcd Poems \xcd\xbb"), Charset::kUtf8,
         RowUse::kReadingAloud, "   Poems"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::row_text(reinterpret_cast<const uint8_t*>(c.cells.data()), dos::kCols,
                                c.charset, c.use),
                  c.text)
            << c.what;
}

} // namespace
