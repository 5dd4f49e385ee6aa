// The key decoder on byte sequences recorded from real terminals.
#include "hosts/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/bios_keys.h"

namespace term {
namespace {

// Feeds the bytes one at a time and then, only if quiet_ms_after is positive, reports that much
// quiet. With the default 0 no timeout runs, so a trailing lone Escape or a cut-off sequence stays
// pending and is not returned.
std::vector<InputEvent> decode(const std::string& bytes, int quiet_ms_after = 0) {
    KeyDecoder decoder;
    for (char c : bytes)
        decoder.add(static_cast<uint8_t>(c));
    if (quiet_ms_after > 0) decoder.timeout(quiet_ms_after);
    return decoder.take();
}

// Flattens events to key codes. A non-key event, such as a mouse or mode report, fails the
// EXPECT_EQ, but its key field is still pushed, so the caller's vector comparison fails as well.
std::vector<uint16_t> keys(const std::vector<InputEvent>& events) {
    std::vector<uint16_t> keys;
    for (const InputEvent& e : events) {
        EXPECT_EQ(e.kind, InputEvent::Kind::kKey);
        keys.push_back(e.key);
    }
    return keys;
}

// One row of the recorded-sequence table. The terminal label is streamed into the failure message,
// so a mismatch names the row that broke.
struct KeyCase {
    const char* terminal;
    std::string bytes;
    std::vector<uint16_t> keys;
};

using bios::kDel, bios::kDown, bios::kEnd, bios::kHome, bios::kIns, bios::kLeft, bios::kPgDn,
    bios::kPgUp, bios::kRight, bios::kUp;
// Only these function keys are named through bios::function_key; the table writes the other
// function-key codes as raw values.
constexpr uint16_t kF1 = bios::function_key(1), kF5 = bios::function_key(5),
                   kF10 = bios::function_key(10);

TEST(KeyDecoder, RecordedSequencesGiveBiosCodes) {
    // Every case runs on a fresh decoder with no quiet period, so only complete sequences may
    // produce keys. "Escape then a sequence" shows that a second Escape settles the first one as a
    // plain Escape key without any timeout.
    const KeyCase cases[] = {
        {"xterm normal arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
        {"xterm application arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
        {"xterm Ctrl+Up (modifier ignored)", "\x1b[1;5A", {kUp}},
        {"rxvt Shift arrows", "\x1b[a\x1b[d", {kUp, kLeft}},
        {"rxvt Ctrl arrows", "\x1bOa\x1bOc", {kUp, kRight}},
        {"xterm Home/End", "\x1b[H\x1b[F", {kHome, kEnd}},
        {"xterm application Home/End", "\x1bOH\x1bOF", {kHome, kEnd}},
        {"tmux/screen/linux Home/End", "\x1b[1~\x1b[4~", {kHome, kEnd}},
        {"rxvt Home/End", "\x1b[7~\x1b[8~", {kHome, kEnd}},
        {"rxvt Shift+Home", "\x1b[7$", {kHome}},
        {"Insert Delete PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, kDel, kPgUp, kPgDn}},
        {"xterm Ctrl+Delete", "\x1b[3;5~", {kDel}},
        {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kF1, 0x3C00, 0x3D00, 0x3E00}},
        {"xterm Shift+F1", "\x1b[1;2P", {kF1}},
        {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {kF1, 0x3C00, 0x3D00, 0x3E00}},
        {"linux console F1 F5", "\x1b[[A\x1b[[E", {kF1, kF5}},
        {"F5-F10",
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {kF5, 0x4000, 0x4100, 0x4200, 0x4300, kF10}},
        {"F11 F12", "\x1b[23~\x1b[24~", {0x8500, 0x8600}},
        {"Enter is CR", "\r", {0x1C0D}},
        {"keypad Enter", "\x1bOM", {0x1C0D}},
        {"Backspace DEL and BS", "\x7f\x08", {0x0E08, 0x0E08}},
        {"Tab and Shift+Tab", "\t\x1b[Z", {0x0F09, 0x0F00}},
        {"Ctrl+A Ctrl+C Ctrl+Z", "\x01\x03\x1a", {0x1E01, 0x2E03, 0x2C1A}},
        {"letters digits space", "aZ1 ", {0x1E61, 0x2C5A, 0x0231, 0x3920}},
        {"Alt+x is no Escape", "\x1bx", {0x2D00}},
        {"Escape then a sequence", "\x1b\x1b[A", {0x011B, kUp}},
        {"UTF-8 letters in code page 437", "\xc3\xa9\xc3\x84", {0x82, 0x8E}},
        {"UTF-8 box drawing", "\xe2\x95\x94", {0xC9}},
        {"UTF-8 without a code page 437 glyph",
         "\xe2\x82\xac"
         "a",
         {0x1E61}},
        {"broken UTF-8 then a key",
         "\xc3"
         "a",
         {0x1E61}},
        {"stray continuation byte", "\x80q", {0x1071}},
        {"unknown CSI swallowed",
         "\x1b[99;99X"
         "q",
         {0x1071}},
        {"focus report swallowed", "\x1b[I\x1b[O", {}},
        {"control byte breaks a sequence", "\x1b[1\r", {0x1C0D}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keys(decode(c.bytes)), c.keys) << c.terminal;
    }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsStillDecodes) {
    KeyDecoder decoder;
    for (char c : std::string("\x1b["))
        decoder.add(static_cast<uint8_t>(c));
    decoder.timeout(KeyDecoder::kEscapeTimeoutMs); // a short pause inside is no Escape
    // After a full kEscapeTimeoutMs the held "\x1b[" gives nothing. It is not split into Escape
    // and '[', so the later '6' '~' still completes PgDn.
    EXPECT_TRUE(decoder.take().empty());
    decoder.add('6');
    decoder.add('~');
    EXPECT_EQ(keys(decoder.take()), std::vector<uint16_t>{kPgDn});
}

TEST(KeyDecoder, LoneEscapeComesAfterTheTimeout) {
    KeyDecoder decoder;
    decoder.add(0x1b);
    // A lone Escape is held rather than emitted. A timeout one millisecond short still yields
    // nothing; the call with kEscapeTimeoutMs releases it.
    EXPECT_TRUE(decoder.pending());
    decoder.timeout(KeyDecoder::kEscapeTimeoutMs - 1);
    EXPECT_TRUE(decoder.take().empty());
    decoder.timeout(KeyDecoder::kEscapeTimeoutMs);
    EXPECT_EQ(keys(decoder.take()), std::vector<uint16_t>{0x011B});
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedNotTyped) {
    // A cut-off sequence must not turn into Escape, which would leave the menu.
    EXPECT_TRUE(decode("\x1b[1;", KeyDecoder::kSequenceTimeoutMs).empty());
    // "\x1bO" alone is also dropped after kSequenceTimeoutMs, rather than becoming Escape or
    // Alt+O.
    EXPECT_TRUE(decode("\x1bO", KeyDecoder::kSequenceTimeoutMs).empty());
    // The sequence has 200 parameter digits. Neither the digits nor the final 'A' become keys, and
    // the 'q' after them still decodes, so the decoder leaves the overlong sequence and returns to
    // normal input.
    std::string endless = "\x1b[" + std::string(200, '1') + "A";
    EXPECT_EQ(keys(decode(endless + "q")), std::vector<uint16_t>{0x1071});
}

// Late replies to another program's queries, and strings a terminal sends unasked: none
// of their bytes is a key, whatever ends them.
TEST(KeyDecoder, StringsFromTheTerminalAreNoKeys) {
    // A nonzero quiet_ms_after makes decode call timeout after the bytes, for the cases that end
    // without a terminator.
    struct StringCase {
        const char* what;
        std::string bytes;
        int quiet_ms_after;
        std::vector<uint16_t> keys;
    };
    const uint16_t q = 0x1071;
    constexpr uint16_t kAltP = 0x1900, kEsc = 0x011B;
    // The body is exactly kMaxStringBytes long. With BEL after it, the string still ends normally.
    // With no terminator, the byte past the limit is read as input again, while the body's own
    // bytes give no keys.
    const std::string body(KeyDecoder::kMaxStringBytes, 'x');
    // The last two cases show that string introducers typed alone wait for the Escape timeout like
    // any sequence. "\x1bP" then becomes Alt+Shift+P, and "\x1b]" becomes Escape followed by ']'.
    const StringCase cases[] = {
        {"OSC colour reply, ST", "\x1b]11;rgb:0000/0000/0000\x1b\\q", 0, {q}},
        {"OSC colour reply, BEL", "\x1b]10;rgb:ffff/ffff/ffff\aq", 0, {q}},
        {"OSC title with UTF-8", "\x1b]l\xe2\x80\x9c\xe2\x80\xa6\x1b\\q", 0, {q}},
        {"APC", "\x1b_private\x1b\\q", 0, {q}},
        {"DCS setting reply", "\x1bP1$r0m\x1b\\1", 0, {0x0231}},
        {"PM and SOS", "\x1b^private\x1b\\\x1bXstart of string\x1b\\q", 0, {q}},
        {"an Escape inside starts a sequence", "\x1b]11;rgb:00\x1b[A", 0, {kUp}},
        {"cut short, dropped after the quiet",
         "\x1b]11;rgb:00",
         KeyDecoder::kSequenceTimeoutMs,
         {}},
        {"the longest string", "\x1b]" + body + "\aq", 0, {q}},
        {"longer: the rest is input again", "\x1b]" + body + "q", 0, {q}},
        {"Alt+Shift+P typed alone", "\x1bP", KeyDecoder::kEscapeTimeoutMs, {kAltP}},
        {"Escape and ] typed alone", "\x1b]", KeyDecoder::kEscapeTimeoutMs, {kEsc, 0x1B5D}},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(keys(decode(c.bytes, c.quiet_ms_after)), c.keys) << c.what;
    }
}

// Whole InputEvents are compared here, because mouse reports are not key events and keys() would
// reject them.
struct MouseCase {
    const char* what;
    std::string bytes;
    std::vector<InputEvent> events;
};

// Cells are 1-based and come out in 8-pixel units: column 10, row 3 gives ((10-1)*8, (3-1)*8) =
// (72, 16). The button mask (1 left, 2 right, 4 middle) is kept across reports, so a release
// clears one bit and a drag keeps it. In X10 reports each byte is offset by 32: '"' is button 2
// and '#','$' are cell 3,4, giving (16, 24).
TEST(KeyDecoder, MouseReportsGiveDriverUnitsAndMask) {
    const MouseCase cases[] = {
        {"SGR move, no button", "\x1b[<35;1;1M", {mouse_event(0, 0, 0)}},
        {"SGR corner of 80x50", "\x1b[<35;80;50M", {mouse_event(632, 392, 0)}},
        {"SGR left press and release",
         "\x1b[<0;10;3M\x1b[<0;10;3m",
         {mouse_event(72, 16, 1), mouse_event(72, 16, 0)}},
        {"SGR right then middle held",
         "\x1b[<2;2;2M\x1b[<1;2;2M\x1b[<2;2;2m",
         {mouse_event(8, 8, 2), mouse_event(8, 8, 6), mouse_event(8, 8, 4)}},
        {"SGR drag keeps the button",
         "\x1b[<0;5;5M\x1b[<32;6;5M",
         {mouse_event(32, 32, 1), mouse_event(40, 32, 1)}},
        {"SGR motion without buttons mends a lost release",
         "\x1b[<0;5;5M\x1b[<35;6;5M",
         {mouse_event(32, 32, 1), mouse_event(40, 32, 0)}},
        {"SGR drag after a press we missed", "\x1b[<34;6;5M", {mouse_event(40, 32, 2)}},
        {"SGR wheel up and down, buttons kept",
         "\x1b[<0;5;5M\x1b[<64;5;5M\x1b[<65;6;5M",
         {mouse_event(32, 32, 1), mouse_event(32, 32, 1, -1), mouse_event(40, 32, 1, 1)}},
        {"SGR sideways wheel ignored", "\x1b[<66;5;5M\x1b[<67;5;5M", {}},
        {"X10 press and release",
         "\x1b[M !!\x1b[M#!!",
         {mouse_event(0, 0, 1), mouse_event(0, 0, 0)}},
        {"X10 right at 3,4", "\x1b[M\"#$", {mouse_event(16, 24, 2)}},
    };
    for (const MouseCase& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.events) << c.what;
    }
}

TEST(KeyDecoder, CapabilityRepliesAreEventsNotKeys) {
    std::vector<InputEvent> events = decode("\x1b[?2026;2$y"
                                            "q"
                                            "\x1b[?62;22c");
    // The mode reply, the typed 'q' and the device attributes reply come out as three separate
    // events in arrival order, so neither reply's bytes turn into keystrokes.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::kModeReport);
    // The mode number and its value are both taken from the "?2026;2$y" reply.
    EXPECT_EQ(events[0].mode, 2026);
    EXPECT_EQ(events[0].value, 2);
    EXPECT_EQ(events[1], key_event(0x1071));
    EXPECT_EQ(events[2].kind, InputEvent::Kind::kDeviceAttributes);
}

} // namespace
} // namespace term
