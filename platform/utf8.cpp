/*
 * Validates and decodes UTF-8: the lead byte gives the length, sequence_length checks the
 * continuation bytes against it, and decode builds the code point only from a sequence that
 * passed.
 */
#include "platform/utf8.h"

namespace utf8 {

size_t length_from_lead(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

size_t sequence_length(std::string_view s) {
    if (s.empty()) return 0;
    const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    const size_t length = length_from_lead(lead);
    if (length <= 1) return length;
    // A sequence cut short by the end of the view counts as malformed, not as partial.
    if (s.size() < length) return 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead == 0xE0) low = 0xA0;          // overlong below U+0800
    if (lead == 0xED) high = 0x9F;         // surrogates
    if (lead == 0xF0) low = 0x90;          // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;         // past U+10FFFF
    // Only the second byte gets a narrowed range; for example E0 80 80 would encode U+0000
    // overlong and fails here, as 0x80 is below 0xA0.
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

bool decode(std::string_view s, size_t& at, char32_t& cp) {
    if (at >= s.size()) return false;
    const std::string_view rest = s.substr(at);
    const size_t length = sequence_length(rest);
    if (length == 0) return false;
    // kLeadBits[length] keeps the lead byte's payload bits; for example C3 A9 gives 0xC3 & 0x1F =
    // 3, then (3 << 6) | 0x29 = 0xE9.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    cp = static_cast<unsigned char>(rest[0]) & kLeadBits[length];
    for (size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(rest[i]) & 0x3F);
    at += length;
    return true;
}

} // namespace utf8
