// The BIOS keyboard's vocabulary, shared by the hosts that feed keys in and the
// program that reads them. A key as the BIOS buffer holds it is ascii | scan << 8; an
// extended key (arrows, Home, F1, Alt+letter) has ascii 0, and getch() returns the 0
// first and the scan code at the next call.
#pragma once
#include <cstdint>

namespace bios {

// Scan codes: the high byte of a key.
constexpr uint8_t kScanEscape = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanF1 = 0x3B; // F1-F10 follow one another
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPgUp = 0x49;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPgDn = 0x51;
constexpr uint8_t kScanIns = 0x52;
constexpr uint8_t kScanDel = 0x53;
constexpr uint8_t kScanF11 = 0x85; // F12 follows

// Control characters: the low byte of a key.
constexpr uint8_t kCharBackspace = 0x08;
constexpr uint8_t kCharTab = 0x09;
constexpr uint8_t kCharCtrlEnter = 0x0A;
constexpr uint8_t kCharCtrlL = 0x0C;
constexpr uint8_t kCharEnter = 0x0D;
constexpr uint8_t kCharEscape = 0x1B;
constexpr uint8_t kCharSpace = 0x20;

constexpr uint16_t key(uint8_t scan, uint8_t ascii) {
    return static_cast<uint16_t>(scan << 8 | ascii);
}
constexpr uint16_t extended(uint8_t scan) {
    return key(scan, 0);
}

constexpr uint16_t kEscape = key(kScanEscape, kCharEscape);
constexpr uint16_t kEnter = key(kScanEnter, kCharEnter);
constexpr uint16_t kCtrlEnter = key(kScanEnter, kCharCtrlEnter);
constexpr uint16_t kTab = key(kScanTab, kCharTab);
constexpr uint16_t kShiftTab = extended(kScanTab);
constexpr uint16_t kBackspace = key(kScanBackspace, kCharBackspace);
constexpr uint16_t kSpace = key(kScanSpace, kCharSpace);
constexpr uint16_t kUp = extended(kScanUp);
constexpr uint16_t kDown = extended(kScanDown);
constexpr uint16_t kLeft = extended(kScanLeft);
constexpr uint16_t kRight = extended(kScanRight);
constexpr uint16_t kHome = extended(kScanHome);
constexpr uint16_t kEnd = extended(kScanEnd);
constexpr uint16_t kPgUp = extended(kScanPgUp);
constexpr uint16_t kPgDn = extended(kScanPgDn);
constexpr uint16_t kIns = extended(kScanIns);
constexpr uint16_t kDel = extended(kScanDel);

// F1 to F12 (n 1-12).
constexpr uint16_t function_key(int n) {
    return extended(static_cast<uint8_t>(n <= 10 ? kScanF1 + n - 1 : kScanF11 + n - 11));
}

// Scan code of the key that types `ch` on a US keyboard, shifted or not: letters,
// digits, punctuation, space, Enter, Tab, Backspace and Escape. 0 for any other byte.
uint8_t scan_of(uint8_t ch);

// The key that types `ch`: ch | scan_of(ch) << 8.
uint16_t char_key(uint8_t ch);

} // namespace bios
