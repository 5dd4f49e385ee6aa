// Reading UTF-8: the one decoder for text that comes from outside (files, scripts,
// command lines, a terminal's keys, libraries' output).
#pragma once
#include <cstddef>
#include <string_view>

namespace utf8 {

// The length of the sequence that `lead` starts (1 to 4), or 0 for a byte that starts
// none: a continuation byte, 0xC0, 0xC1 (only overlong forms) or 0xF5 to 0xFF.
size_t length_from_lead(unsigned char lead);

// The length of the well-formed sequence at the start of `s` (1 to 4), or 0 when
// there is none: a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate or a code point past U+10FFFF. An empty `s` has none.
size_t sequence_length(std::string_view s);

// Decodes the character at `at` into `cp` and moves `at` past it; false, with `at`
// unchanged, when no well-formed sequence starts there.
bool decode(std::string_view s, size_t& at, char32_t& cp);

} // namespace utf8
