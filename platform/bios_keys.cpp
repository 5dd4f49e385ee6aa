#include "platform/bios_keys.h"

#include <string_view>

namespace bios {
namespace {

// Rows of a US keyboard: the n-th character of a row has scan code first + n, shifted
// or not.
struct KeyRow {
    uint8_t first_scan;
    std::string_view plain, shifted;
};
constexpr KeyRow kKeyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

} // namespace

uint8_t scan_of(uint8_t ch) {
    switch (ch) {
    case kCharSpace: return kScanSpace;
    case kCharEnter: return kScanEnter;
    case kCharTab: return kScanTab;
    case kCharBackspace: return kScanBackspace;
    case kCharEscape: return kScanEscape;
    default: break;
    }
    for (const KeyRow& row : kKeyRows) {
        for (std::string_view keys : {row.plain, row.shifted}) {
            const size_t at = keys.find(static_cast<char>(ch));
            if (at != std::string_view::npos) return static_cast<uint8_t>(row.first_scan + at);
        }
    }
    return 0; // typed some other way (Alt and the keypad): no key of its own
}

uint16_t char_key(uint8_t ch) {
    return key(scan_of(ch), ch);
}

} // namespace bios
