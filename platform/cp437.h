// Code page 437: the character set of the PC text screen, and its Unicode glyphs.
#pragma once
#include <cstdint>
#include <string>

namespace cp437 {

// Unicode code point shown for each of the 256 character codes. 0x00 is shown as a
// space; 0x01-0x1F and 0x7F are the graphic glyphs of the VGA character set.
extern const char32_t kUnicode[256];

// UTF-8 text of one character code.
std::string to_utf8(uint8_t code);

// An ASCII stand-in for one character code, for terminals that cannot show Unicode:
// the letter without its accent, '-', '|' and '+' for box drawing, '.', ':' and '#'
// for shades and the full block, '"', '_' and '|' for half blocks, a look-alike that
// is no letter and no '#' for the symbols.
char to_ascii(uint8_t code);

// The character as a text for reading aloud holds it: the box drawing, shades and
// blocks (0xB0-0xDF), which a screen reader would name one by one, become spaces, so
// that only words remain; every other code is itself.
uint8_t reading_char(uint8_t code);

// How characters reach a terminal: Unicode in UTF-8, ASCII stand-ins, or the code
// page's own bytes, for a terminal that shows code page 437 itself (a board terminal
// program). Such a terminal acts on the control range, so 0x00-0x1F and 0x7F go as
// their ASCII stand-ins there: no cell becomes a control character.
enum class Charset : uint8_t { kUtf8, kAscii, kCp437 };

// One character code as written in `charset`.
std::string encode(uint8_t code, Charset charset);

// The character code of a Unicode code point, or -1 when code page 437 has no such glyph.
int from_unicode(char32_t cp);

// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t cp);

} // namespace cp437
