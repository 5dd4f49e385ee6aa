#include "hosts/shared/script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/bios_keys.h"
#include "platform/cp437.h"

namespace script {
namespace {

struct NamedKey {
    std::string_view name;
    uint16_t code;
};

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
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || s.size() != len) return std::nullopt;
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        auto c = static_cast<uint8_t>(s[i]);
        if ((c >> 6) != 2) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

// Splits UTF-8 text into its characters' byte ranges.
std::vector<std::string_view> utf8_chars(std::string_view s) {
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
    std::vector<std::string_view> w = words(entry);
    std::string command = lower(w[0]);
    std::string_view rest = trim(entry.substr(w[0].size()));
    Step step;
    step.line = line;
    auto need_args = [&](size_t lo, size_t hi) -> std::string {
        size_t n = w.size() - 1;
        if (n < lo || n > hi) return command + ": wrong number of arguments";
        return "";
    };

    if (command == "key") {
        if (rest.empty()) return "key: missing key name";
        std::optional<uint16_t> code = key_code(rest);
        if (!code) return "unknown key " + quoted(rest);
        step.kind = StepKind::kKey;
        step.key = *code;
        out.push_back(step);
    } else if (command == "type") {
        if (rest.empty()) return "type: missing text";
        for (std::string_view ch : utf8_chars(rest)) {
            std::optional<uint8_t> code = cp437_char(ch);
            if (!code) return "type: no code page 437 character for " + quoted(ch);
            step.kind = StepKind::kKey;
            step.key = bios::char_key(*code);
            out.push_back(step);
        }
    } else if (command == "wait") {
        if (std::string e = need_args(1, 1); !e.empty()) return e;
        std::optional<int> ms = number(w[1]);
        if (!ms || *ms < 0) return "wait: bad milliseconds " + quoted(w[1]);
        step.kind = StepKind::kWait;
        step.ms = *ms;
        out.push_back(step);
    } else if (command == "move" || command == "click") {
        if (std::string e = need_args(2, command == "click" ? 3 : 2); !e.empty()) return e;
        std::optional<int> col = number(w[1]), row = number(w[2]);
        if (!col || *col < 1 || *col > 80) return command + ": bad column " + quoted(w[1]);
        if (!row || *row < 1 || *row > 50) return command + ": bad row " + quoted(w[2]);
        step.x = (*col - 1) * 8;
        step.y = (*row - 1) * 8;
        if (command == "move") {
            step.kind = StepKind::kMove;
        } else {
            std::optional<int> bit = w.size() == 4 ? button_bit(w[3]) : kLeftButton;
            if (!bit) return "click: unknown button " + quoted(w[3]);
            step.kind = StepKind::kClick;
            step.button = *bit;
        }
        out.push_back(step);
    } else if (command == "movepx") {
        if (std::string e = need_args(2, 2); !e.empty()) return e;
        std::optional<int> x = number(w[1]), y = number(w[2]);
        if (!x || *x < -32768 || *x > 32767) return "movepx: bad x " + quoted(w[1]);
        if (!y || *y < -32768 || *y > 32767) return "movepx: bad y " + quoted(w[2]);
        step.kind = StepKind::kMove;
        step.x = *x;
        step.y = *y;
        out.push_back(step);
    } else if (command == "press" || command == "release") {
        if (std::string e = need_args(1, 1); !e.empty()) return e;
        std::optional<int> bit = button_bit(w[1]);
        if (!bit) return command + ": unknown button " + quoted(w[1]);
        step.kind = command == "press" ? StepKind::kPress : StepKind::kRelease;
        step.button = *bit;
        out.push_back(step);
    } else if (command == "wheel") {
        if (std::string e = need_args(1, 2); !e.empty()) return e;
        const std::string way = lower(w[1]);
        if (way != "up" && way != "down") return "wheel: up or down, not " + quoted(w[1]);
        std::optional<int> n = w.size() == 3 ? number(w[2]) : 1;
        if (!n || *n < 1 || *n > 100) return "wheel: bad notches " + quoted(w[2]);
        step.kind = StepKind::kWheel;
        step.notches = way == "down" ? *n : -*n;
        out.push_back(step);
    } else if (command == "child") {
        if (std::string e = need_args(1, 1); !e.empty()) return e;
        std::optional<int> status = number(w[1]);
        if (!status || *status < -1 || *status > 255) return "child: bad status " + quoted(w[1]);
        step.kind = StepKind::kChild;
        step.status = *status;
        out.push_back(step);
    } else {
        return "unknown step " + quoted(w[0]);
    }
    return "";
}

} // namespace

std::optional<uint16_t> key_code(std::string_view name) {
    if (std::optional<uint8_t> ch = cp437_char(name)) return bios::char_key(*ch);
    std::string n = lower(name);
    for (const NamedKey& k : kNamedKeys)
        if (n == k.name) return k.code;
    if (n.size() == 6 && n.starts_with("ctrl+") && n[5] >= 'a' && n[5] <= 'z') {
        auto letter = static_cast<uint8_t>(n[5]);
        return bios::key(bios::scan_of(letter), static_cast<uint8_t>(letter - 'a' + 1));
    }
    if (n.starts_with("0x")) {
        std::optional<int> byte = number(std::string_view(n).substr(2), 16);
        if (byte && *byte >= 0 && *byte <= 0xFF && n.size() <= 4)
            return bios::char_key(static_cast<uint8_t>(*byte));
    }
    if (n.starts_with("ext:")) {
        std::optional<int> scan = number(std::string_view(n).substr(4));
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
            result.steps.clear();
            result.error = ScriptError{line, message};
            return result;
        }
    }
    return result;
}

} // namespace script
