/*
 * Parses a step script from text into Step values and maps key names to BIOS key codes.
 * parse_script splits the text on the separator, trims each entry, skips blanks and # comments,
 * and hands the rest to parse_entry. parse_entry splits an entry into words, finds its command in
 * kCommands, checks the argument count and calls that command's parser. Each parser appends steps
 * copied from the entry's template step, so every step carries the line it came from. The first
 * failing entry discards every step parsed before it.
 */
#include "hosts/shared/script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace script {
namespace {

struct NamedKey {
    std::string_view name;
    uint16_t code;
};

// Input names are lowered before lookup, so every name here must be lower case; esc and escape
// both give the same code.
constexpr std::array kNamedKeys = {
    NamedKey{"esc", bios::kEscape},
    NamedKey{"escape", bios::kEscape},
    NamedKey{"enter", bios::kEnter},
    NamedKey{"space", bios::kSpace},
    NamedKey{"tab", bios::kTab},
    NamedKey{"backspace", bios::kBackspace},
    NamedKey{"up", bios::kUp},
    NamedKey{"down", bios::kDown},
    NamedKey{"left", bios::kLeft},
    NamedKey{"right", bios::kRight},
    NamedKey{"home", bios::kHome},
    NamedKey{"end", bios::kEnd},
    NamedKey{"pgup", bios::kPgUp},
    NamedKey{"pgdn", bios::kPgDn},
    NamedKey{"ins", bios::kIns},
    NamedKey{"del", bios::kDel},
    NamedKey{"f1", bios::function_key(1)},
    NamedKey{"f2", bios::function_key(2)},
    NamedKey{"f3", bios::function_key(3)},
    NamedKey{"f4", bios::function_key(4)},
    NamedKey{"f5", bios::function_key(5)},
    NamedKey{"f6", bios::function_key(6)},
    NamedKey{"f7", bios::function_key(7)},
    NamedKey{"f8", bios::function_key(8)},
    NamedKey{"f9", bios::function_key(9)},
    NamedKey{"f10", bios::function_key(10)},
};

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

// Splits on the four characters is_space knows; runs of them yield no empty words, so 'move  3
// 4' gives three words.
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

// from_chars must consume the whole string, so '12x' and an empty string fail; a leading minus is
// accepted, so each caller checks its own range, and a value beyond int fails.
std::optional<int> number(std::string_view s, int base = 10) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

// The code page 437 character of `s`, one UTF-8 character; nothing when `s` is more or
// less than one, or code page 437 has no such character.
std::optional<uint8_t> cp437_char(std::string_view s) {
    size_t at = 0;
    char32_t cp = 0;
    // decode reads one character from `at`; requiring `at` to reach the end refuses strings
    // holding more than one character, and a failed decode refuses the string.
    if (!utf8::decode(s, at, cp) || at != s.size()) return std::nullopt;
    // ASCII passes through as is; any other code point needs a code page 437 slot, and
    // from_unicode gives a negative value when there is none.
    if (cp < 0x80) return static_cast<uint8_t>(cp);
    int code = cp437::from_unicode(cp);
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

// One entry split up: the command in lower case, its arguments, the text after it, and
// a step that knows the entry's line.
struct Entry {
    std::string command;
    std::vector<std::string_view> args;
    std::string_view rest;
    Step step;
};

// Each command's parser: appends its steps to `out`; an error message, or empty.
using StepParser = std::string (*)(const Entry& e, std::vector<Step>& out);

// Appends the entry's step as `kind`, for the parser to fill in.
Step& add_step(const Entry& e, StepKind kind, std::vector<Step>& out) {
    // The copy carries the entry's line number; each parser then sets only the fields its step
    // kind uses.
    out.push_back(e.step);
    out.back().kind = kind;
    return out.back();
}

std::string parse_key(const Entry& e, std::vector<Step>& out) {
    if (e.rest.empty()) return "key: missing key name";
    // The lookup uses the trimmed text after the command, so 'key Ctrl+A' looks up 'Ctrl+A' as
    // written; extra words make the name unknown.
    std::optional<uint16_t> code = key_code(e.rest);
    if (!code) return "unknown key " + quoted(e.rest);
    add_step(e, StepKind::kKey, out).key = *code;
    return "";
}

std::string parse_type(const Entry& e, std::vector<Step>& out) {
    if (e.rest.empty()) return "type: missing text";
    for (size_t at = 0; at < e.rest.size();) {
        // A character, or a byte of none, which is refused.
        const size_t length = std::max<size_t>(1, utf8::sequence_length(e.rest.substr(at)));
        const std::string_view ch = e.rest.substr(at, length);
        at += length;
        std::optional<uint8_t> code = cp437_char(ch);
        if (!code) return "type: no code page 437 character for " + quoted(ch);
        add_step(e, StepKind::kKey, out).key = bios::char_key(*code);
    }
    return "";
}

std::string parse_wait(const Entry& e, std::vector<Step>& out) {
    std::optional<int> ms = number(e.args[0]);
    if (!ms || *ms < 0) return "wait: bad milliseconds " + quoted(e.args[0]);
    add_step(e, StepKind::kWait, out).ms = *ms;
    return "";
}

// move COL ROW, click COL ROW [BUTTON]: a text cell, 1-based, in driver units.
std::string parse_cell(const Entry& e, std::vector<Step>& out) {
    // Columns 1 to 80 and rows 1 to 50 are accepted; with 8 units a cell, column 3, row 2 gives x
    // = 16, y = 8.
    std::optional<int> col = number(e.args[0]), row = number(e.args[1]);
    if (!col || *col < 1 || *col > 80) return e.command + ": bad column " + quoted(e.args[0]);
    if (!row || *row < 1 || *row > 50) return e.command + ": bad row " + quoted(e.args[1]);
    const bool click = e.command == "click";
    // A move always has two arguments, so it too gets kLeftButton here, but only a click stores
    // the button.
    std::optional<int> bit = e.args.size() == 3 ? button_bit(e.args[2]) : kLeftButton;
    if (!bit) return "click: unknown button " + quoted(e.args[2]);
    Step& step = add_step(e, click ? StepKind::kClick : StepKind::kMove, out);
    step.x = (*col - 1) * 8;
    step.y = (*row - 1) * 8;
    if (click) step.button = *bit;
    return "";
}

std::string parse_movepx(const Entry& e, std::vector<Step>& out) {
    std::optional<int> x = number(e.args[0]), y = number(e.args[1]);
    // A pixel position must fit a signed 16-bit value, -32768 to 32767.
    if (!x || *x < -32768 || *x > 32767) return "movepx: bad x " + quoted(e.args[0]);
    if (!y || *y < -32768 || *y > 32767) return "movepx: bad y " + quoted(e.args[1]);
    Step& step = add_step(e, StepKind::kMove, out);
    step.x = *x;
    step.y = *y;
    return "";
}

// press BUTTON, release BUTTON.
std::string parse_button(const Entry& e, std::vector<Step>& out) {
    std::optional<int> bit = button_bit(e.args[0]);
    if (!bit) return e.command + ": unknown button " + quoted(e.args[0]);
    add_step(e, e.command == "press" ? StepKind::kPress : StepKind::kRelease, out).button = *bit;
    return "";
}

std::string parse_wheel(const Entry& e, std::vector<Step>& out) {
    const std::string way = lower(e.args[0]);
    if (way != "up" && way != "down") return "wheel: up or down, not " + quoted(e.args[0]);
    // Without a count the wheel turns one notch; the message below quotes args[1] only when a
    // count was given, since a default of 1 always passes.
    std::optional<int> n = e.args.size() == 2 ? number(e.args[1]) : 1;
    if (!n || *n < 1 || *n > 100) return "wheel: bad notches " + quoted(e.args[1]);
    // Down is stored positive and up negative, so 'wheel up 3' gives -3.
    add_step(e, StepKind::kWheel, out).notches = way == "down" ? *n : -*n;
    return "";
}

std::string parse_child(const Entry& e, std::vector<Step>& out) {
    std::optional<int> status = number(e.args[0]);
    // Accepts -1 as well as the exit statuses 0 to 255.
    if (!status || *status < -1 || *status > 255) return "child: bad status " + quoted(e.args[0]);
    add_step(e, StepKind::kChild, out).status = *status;
    return "";
}

struct Command {
    std::string_view name;
    size_t min_args, max_args; // words after the command; key and type take free text
    StepParser parse;
};

// As the maximum, kFreeText lets key and type take any number of words; their parsers read `rest`
// rather than `args`, and a minimum of 0 lets them report missing text themselves.
constexpr size_t kFreeText = SIZE_MAX;
constexpr std::array kCommands = {
    Command{"key", 0, kFreeText, parse_key}, Command{"type", 0, kFreeText, parse_type},
    Command{"wait", 1, 1, parse_wait},       Command{"move", 2, 2, parse_cell},
    Command{"click", 2, 3, parse_cell},      Command{"movepx", 2, 2, parse_movepx},
    Command{"press", 1, 1, parse_button},    Command{"release", 1, 1, parse_button},
    Command{"wheel", 1, 2, parse_wheel},     Command{"child", 1, 1, parse_child},
};

// Parses one non-blank entry into `out`; returns an error message or an empty string.
std::string parse_entry(std::string_view entry, int line, std::vector<Step>& out) {
    // w is never empty: parse_script passes only trimmed entries that are not blank.
    std::vector<std::string_view> w = words(entry);
    Entry e;
    e.command = lower(w[0]);
    e.args.assign(w.begin() + 1, w.end());
    // The entry is trimmed, so the command word starts at 0 and this cut leaves only its
    // arguments; inner spacing stays, so 'type a  b' types two spaces.
    e.rest = trim(entry.substr(w[0].size()));
    e.step.line = line;
    // Table names are compared with the lowered command, so 'CLICK' matches; a name found nowhere
    // falls through to the unknown-step error.
    for (const Command& c : kCommands) {
        if (c.name != e.command) continue;
        if (e.args.size() < c.min_args || e.args.size() > c.max_args)
            return e.command + ": wrong number of arguments";
        return c.parse(e, out);
    }
    return "unknown step " + quoted(w[0]);
}

} // namespace

std::optional<uint16_t> key_code(std::string_view name) {
    // A single character wins before any name is tried; names are then matched in lower case.
    if (std::optional<uint8_t> ch = cp437_char(name)) return bios::char_key(*ch);
    std::string n = lower(name);
    for (const NamedKey& k : kNamedKeys)
        if (n == k.name) return k.code;
    // Ctrl+C, for example, gives the letter's scan code with control code 3, from 'c' - 'a' + 1.
    if (n.size() == 6 && n.starts_with("ctrl+") && n[5] >= 'a' && n[5] <= 'z') {
        auto letter = static_cast<uint8_t>(n[5]);
        return bios::key(bios::scan_of(letter), static_cast<uint8_t>(letter - 'a' + 1));
    }
    if (n.starts_with("0x")) {
        std::optional<int> byte = number(std::string_view(n).substr(2), 16);
        // The length check allows at most two hex digits after 0x, so 0x41 gives the character key
        // of byte 65 while 0x041 is refused.
        if (byte && *byte >= 0 && *byte <= 0xFF && n.size() <= 4)
            return bios::char_key(static_cast<uint8_t>(*byte));
    }
    if (n.starts_with("ext:")) {
        std::optional<int> scan = number(std::string_view(n).substr(4));
        // The scan code is read in decimal, 0 to 255.
        if (scan && *scan >= 0 && *scan <= 0xFF) return bios::extended(static_cast<uint8_t>(*scan));
    }
    return std::nullopt;
}

ParsedScript parse_script(std::string_view text, char separator) {
    ParsedScript result;
    int line = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = trim(text.substr(start, end - start));
        ++line;
        start = end + 1;
        if (entry.empty() || entry.front() == '#') continue;
        if (std::string message = parse_entry(entry, line, result.steps); !message.empty()) {
            // Clearing here means a caller gets either every step or none.
            result.steps.clear();
            result.error = ScriptError{line, message};
            return result;
        }
    }
    return result;
}

} // namespace script
