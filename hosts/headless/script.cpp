/*
 * Turns a script into a list of Steps: key presses, typed text, waits, mouse moves, clicks, button
 * presses and releases, and a child status. parse_script cuts the text at a separator, trims each
 * entry, skips blank entries and those starting with '#', and hands the rest to parse_entry.
 * parse_entry dispatches on the lowercased first word and appends one or more Steps. Keys become
 * 16-bit codes with the scan code in the high byte and the character in the low byte, found
 * through key_code, char_key_code and the US keyboard rows. The first bad entry clears every step
 * and reports its line and message.
 */
#include "hosts/headless/script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/cp437.h"

namespace headless {
namespace {

// A lowercase name and its code, scan high and character low: enter is 0x1C0D, scan 0x1C with
// carriage return 0x0D.
struct NamedKey {
    std::string_view name;
    uint16_t code;
};

// Extended keys arrive with ascii 0 and their scan code.
constexpr uint16_t ext(int scan) {
    // For example, ext(72) is 0x4800, the up arrow.
    return static_cast<uint16_t>(scan << 8);
}

constexpr std::array kNamedKeys = {
    NamedKey{"esc", 0x011B},    NamedKey{"escape", 0x011B}, NamedKey{"enter", 0x1C0D},
    NamedKey{"space", 0x3920},  NamedKey{"tab", 0x0F09},    NamedKey{"backspace", 0x0E08},
    NamedKey{"up", ext(72)},    NamedKey{"down", ext(80)},  NamedKey{"left", ext(75)},
    NamedKey{"right", ext(77)}, NamedKey{"home", ext(71)},  NamedKey{"end", ext(79)},
    NamedKey{"pgup", ext(73)},  NamedKey{"pgdn", ext(81)},  NamedKey{"ins", ext(82)},
    NamedKey{"del", ext(83)},   NamedKey{"f1", ext(59)},    NamedKey{"f2", ext(60)},
    NamedKey{"f3", ext(61)},    NamedKey{"f4", ext(62)},    NamedKey{"f5", ext(63)},
    NamedKey{"f6", ext(64)},    NamedKey{"f7", ext(65)},    NamedKey{"f8", ext(66)},
    NamedKey{"f9", ext(67)},    NamedKey{"f10", ext(68)},
};

// Rows of a US keyboard: the n-th character of a row has scan code first + n, shifted or not.
struct KeyRow {
    std::string_view plain, shifted;
    int first_scan;
};
// Example: 'w' sits at index 1 of the second row, so its scan is 16 + 1 = 17; '"' is at index 10
// of the third shifted row, so its scan is 40.
constexpr std::array kKeyRows = {
    KeyRow{"1234567890-=", "!@#$%^&*()_+", 2},
    KeyRow{"qwertyuiop[]", "QWERTYUIOP{}", 16},
    KeyRow{"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    KeyRow{"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

// Control characters are checked first because they are in no row; a 0 leaves the high byte of
// char_key_code's result empty.
int scan_of(uint8_t ch) {
    if (ch == ' ') return 57;
    if (ch == '\r') return 28;
    if (ch == '\t') return 15;
    if (ch == 8) return 14;
    if (ch == 27) return 1;
    // A shifted character shares its index, and so its scan code, with the unshifted one.
    for (const KeyRow& row : kKeyRows) {
        size_t at = row.plain.find(static_cast<char>(ch));
        if (at == std::string_view::npos) at = row.shifted.find(static_cast<char>(ch));
        if (at != std::string_view::npos) return row.first_scan + static_cast<int>(at);
    }
    return 0; // typed some other way (Alt and the keypad): no key of its own
}

// The cast keeps bytes above 0x7F from reaching tolower as negative values, which it does not
// accept.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Splits on the same four space characters as trim, with no quoting; an all-space string gives no
// words.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_space(s[i]))
            ++i;
        size_t start = i;
        while (i < s.size() && !is_space(s[i]))
            ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// from_chars must use up the whole string, so "12ms", " 12" and "+12" all fail, and so does a
// value outside int's range.
std::optional<int> number(std::string_view s, int base = 10) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

// Decodes one UTF-8 character that fills `s` entirely; nothing when `s` is more or less.
std::optional<char32_t> single_utf8(std::string_view s) {
    if (s.empty()) return std::nullopt;
    auto b = static_cast<uint8_t>(s[0]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4; a continuation byte or 0xF8 and above gives 0. 0x7F >> len keeps 5, 4 or 3 payload bits.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || s.size() != len) return std::nullopt;
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    // Each later byte must be 10xxxxxx and adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    for (size_t i = 1; i < len; ++i) {
        auto c = static_cast<uint8_t>(s[i]);
        if ((c >> 6) != 2) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

// Splits UTF-8 text into its characters' byte ranges.
std::vector<std::string_view> utf8_chars(std::string_view s) {
    // A range begins at any byte and takes the continuation bytes after it, so a broken sequence
    // still becomes a range, which cp437_char then rejects.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i + 1;
        while (j < s.size() && (static_cast<uint8_t>(s[j]) >> 6) == 2)
            ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<uint8_t> cp437_char(std::string_view s) {
    std::optional<char32_t> cp = single_utf8(s);
    if (!cp) return std::nullopt;
    // ASCII is its own code; every other code point must have a code page 437 byte, and
    // from_unicode reports none with a negative value.
    if (*cp < 0x80) return static_cast<uint8_t>(*cp);
    int code = cp437::from_unicode(*cp);
    if (code < 0) return std::nullopt;
    return static_cast<uint8_t>(code);
}

std::optional<int> button_bit(std::string_view name) {
    std::string n = lower(name);
    if (n == "left") return kLeftButton;
    if (n == "right") return kRightButton;
    if (n == "middle") return kMiddleButton;
    return std::nullopt;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Parses one non-blank entry into `out`; returns an error message or an empty string.
std::string parse_entry(std::string_view entry, int line, std::vector<Step>& out) {
    // w[0] exists because parse_script passes only trimmed, non-empty entries.
    std::vector<std::string_view> w = words(entry);
    std::string command = lower(w[0]);
    // rest keeps its inner spaces, so "type a b" types 'a', a space and 'b'.
    std::string_view rest = trim(entry.substr(w[0].size()));
    Step step;
    step.line = line;
    // Counts the words after the command against the inclusive range lo to hi.
    auto need_args = [&](size_t lo, size_t hi) -> std::string {
        size_t n = w.size() - 1;
        if (n < lo || n > hi) return command + ": wrong number of arguments";
        return "";
    };

    if (command == "key") {
        if (rest.empty()) return "key: missing key name";
        // The whole rest is the key name, so "key a b" is an unknown key rather than a count
        // error.
        std::optional<uint16_t> code = key_code(rest);
        if (!code) return "unknown key " + quoted(rest);
        step.kind = StepKind::Key;
        step.key = *code;
        out.push_back(step);
    } else if (command == "type") {
        if (rest.empty()) return "type: missing text";
        // Each character becomes its own Key step, and they all share the entry's line.
        for (std::string_view ch : utf8_chars(rest)) {
            std::optional<uint8_t> code = cp437_char(ch);
            if (!code) return "type: no code page 437 character for " + quoted(ch);
            step.kind = StepKind::Key;
            step.key = char_key_code(*code);
            out.push_back(step);
        }
    } else if (command == "wait") {
        if (std::string e = need_args(1, 1); !e.empty()) return e;
        std::optional<int> ms = number(w[1]);
        if (!ms || *ms < 0) return "wait: bad milliseconds " + quoted(w[1]);
        step.kind = StepKind::Wait;
        step.ms = *ms;
        out.push_back(step);
    } else if (command == "move" || command == "click") {
        if (std::string e = need_args(2, command == "click" ? 3 : 2); !e.empty()) return e;
        std::optional<int> col = number(w[1]), row = number(w[2]);
        if (!col || *col < 1 || *col > 80) return command + ": bad column " + quoted(w[1]);
        if (!row || *row < 1 || *row > 50) return command + ": bad row " + quoted(w[2]);
        // Cells are 8 pixels each way: column 3, row 2 gives x 16, y 8.
        step.x = (*col - 1) * 8;
        step.y = (*row - 1) * 8;
        if (command == "move") {
            step.kind = StepKind::Move;
        } else {
            // The fourth word is optional and defaults to the left button.
            std::optional<int> bit = w.size() == 4 ? button_bit(w[3]) : kLeftButton;
            if (!bit) return "click: unknown button " + quoted(w[3]);
            step.kind = StepKind::Click;
            step.button = *bit;
        }
        out.push_back(step);
    } else if (command == "movepx") {
        if (std::string e = need_args(2, 2); !e.empty()) return e;
        std::optional<int> x = number(w[1]), y = number(w[2]);
        // Pixel positions are limited to the signed 16-bit range.
        if (!x || *x < -32768 || *x > 32767) return "movepx: bad x " + quoted(w[1]);
        if (!y || *y < -32768 || *y > 32767) return "movepx: bad y " + quoted(w[2]);
        step.kind = StepKind::Move;
        step.x = *x;
        step.y = *y;
        out.push_back(step);
    } else if (command == "press" || command == "release") {
        if (std::string e = need_args(1, 1); !e.empty()) return e;
        std::optional<int> bit = button_bit(w[1]);
        if (!bit) return command + ": unknown button " + quoted(w[1]);
        step.kind = command == "press" ? StepKind::Press : StepKind::Release;
        step.button = *bit;
        out.push_back(step);
    } else if (command == "child") {
        if (std::string e = need_args(1, 1); !e.empty()) return e;
        std::optional<int> status = number(w[1]);
        if (!status || *status < -1 || *status > 255) return "child: bad status " + quoted(w[1]);
        step.kind = StepKind::Child;
        step.status = *status;
        out.push_back(step);
    } else {
        return "unknown step " + quoted(w[0]);
    }
    return "";
}

} // namespace

// For example, 'A' (0x41) has scan 30 and gives 0x1E41.
uint16_t char_key_code(uint8_t ch) {
    return static_cast<uint16_t>(ch | scan_of(ch) << 8);
}

std::optional<uint16_t> key_code(std::string_view name) {
    // A single character is tried before the names, so "a" is a character, while "esc" is three
    // characters and falls through to the named keys.
    if (std::optional<uint8_t> ch = cp437_char(name)) return char_key_code(*ch);
    std::string n = lower(name);
    for (const NamedKey& k : kNamedKeys)
        if (n == k.name) return k.code;
    // "ctrl+c" gives character 3 with the scan of 'c', 43 + 3 = 46, which is 0x2E03.
    if (n.size() == 6 && n.starts_with("ctrl+") && n[5] >= 'a' && n[5] <= 'z') {
        auto letter = static_cast<uint8_t>(n[5]);
        return static_cast<uint16_t>((letter - 'a' + 1) | scan_of(letter) << 8);
    }
    // The size limit allows only one or two hex digits after "0x": "0x1b" gives 0x1B with scan 1,
    // which is 0x011B.
    if (n.starts_with("0x")) {
        std::optional<int> byte = number(std::string_view(n).substr(2), 16);
        if (byte && *byte >= 0 && *byte <= 0xFF && n.size() <= 4)
            return char_key_code(static_cast<uint8_t>(*byte));
    }
    // The scan after "ext:" is decimal, from 0 to 255, and gives no character.
    if (n.starts_with("ext:")) {
        std::optional<int> scan = number(std::string_view(n).substr(4));
        if (scan && *scan >= 0 && *scan <= 0xFF) return ext(*scan);
    }
    return std::nullopt;
}

ParsedScript parse_script(std::string_view text, char separator) {
    ParsedScript result;
    int line = 0;
    size_t start = 0;
    // The <= runs once more after the last separator, so text after it is parsed. An empty text
    // makes one blank pass. Each entry counts as a line, even a blank or commented one, so the
    // reported lines match the script.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = trim(text.substr(start, end - start));
        ++line;
        start = end + 1;
        if (entry.empty() || entry.front() == '#') continue;
        // Steps are cleared so a failed script returns none of its earlier entries.
        if (std::string message = parse_entry(entry, line, result.steps); !message.empty()) {
            result.steps.clear();
            result.error = ScriptError{line, message};
            return result;
        }
    }
    return result;
}

} // namespace headless
