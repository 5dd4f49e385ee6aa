// The key vocabulary against the codes a PC BIOS puts in its buffer.
#include "platform/bios_keys.h"

#include <gtest/gtest.h>

namespace {

// Each named key constant is compared with the 16-bit word a BIOS buffer holds, with the scan code
// in the high byte and the character in the low byte. Escape 0x011B is scan 0x01 with character
// 27, and arrows carry character 0. F1 to F10 run from 0x3B00 to 0x4400, but F11 and F12 jump to
// 0x8500 and 0x8600, so function_key is checked at both ends of each range.
TEST(BiosKeys, NamedKeysHaveTheBiosCodes) {
    const struct {
        const char* name;
        uint16_t key;
        uint16_t bios;
    } cases[] = {
        {"Escape", bios::kEscape, 0x011B},
        {"Enter", bios::kEnter, 0x1C0D},
        {"Ctrl+Enter", bios::kCtrlEnter, 0x1C0A},
        {"Tab", bios::kTab, 0x0F09},
        {"Shift+Tab", bios::kShiftTab, 0x0F00},
        {"Backspace", bios::kBackspace, 0x0E08},
        {"Space", bios::kSpace, 0x3920},
        {"Up", bios::kUp, 0x4800},
        {"Down", bios::kDown, 0x5000},
        {"Left", bios::kLeft, 0x4B00},
        {"Right", bios::kRight, 0x4D00},
        {"Home", bios::kHome, 0x4700},
        {"End", bios::kEnd, 0x4F00},
        {"PgUp", bios::kPgUp, 0x4900},
        {"PgDn", bios::kPgDn, 0x5100},
        {"Ins", bios::kIns, 0x5200},
        {"Del", bios::kDel, 0x5300},
        {"F1", bios::function_key(1), 0x3B00},
        {"F10", bios::function_key(10), 0x4400},
        {"F11", bios::function_key(11), 0x8500},
        {"F12", bios::function_key(12), 0x8600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key, c.bios) << c.name;
}

// char_key puts the key's scan code in the high byte and the byte itself in the low byte. Shifted
// and unshifted characters share a key ('a' 0x1E61, 'A' 0x1E41). Bytes with no key of their own
// (0, 1, 0x7F, 0x82, 0xFF) get scan code 0, so the word equals the byte.
TEST(BiosKeys, TypedCharactersTakeTheirUsLayoutScanCodes) {
    const struct {
        uint8_t ch;
        uint16_t bios;
    } cases[] = {
        {'1', 0x0231},
        {'!', 0x0221},
        {'=', 0x0D3D},
        {'q', 0x1071},
        {'}', 0x1B7D},
        {'a', 0x1E61},
        {'A', 0x1E41},
        {'~', 0x297E},
        {'\\', 0x2B5C},
        {'?', 0x353F},
        {' ', 0x3920},
        {'\r', 0x1C0D},
        {'\t', 0x0F09},
        {8, 0x0E08},
        {27, 0x011B},
        // No key of their own: scan code 0.
        {0, 0x0000},
        {1, 0x0001},
        {0x7F, 0x007F},
        {0x82, 0x0082},
        {0xFF, 0x00FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bios::char_key(c.ch), c.bios) << "character " << int{c.ch};
}

} // namespace
