#include "hosts/terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace term {
namespace {

constexpr size_t kMaxSequence = 64;

// The byte after Escape that opens a string: OSC, DCS, APC, PM, SOS.
bool opens_string(uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

using namespace bios;

// Parameters of a control sequence: numbers separated by ';' (missing ones are 0).
std::vector<int> params(const std::string& body) {
    std::vector<int> params(1, 0);
    for (char c : body) {
        if (c == ';') {
            params.push_back(0);
        } else if (c >= '0' && c <= '9') {
            int& p = params.back();
            if (p < 100000) p = p * 10 + (c - '0');
        }
    }
    return params;
}

} // namespace

InputEvent key_event(uint16_t key) {
    InputEvent e;
    e.kind = InputEvent::Kind::kKey;
    e.key = key;
    return e;
}

InputEvent mouse_event(int x, int y, int buttons, int wheel) {
    InputEvent e;
    e.kind = InputEvent::Kind::kMouse;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    e.wheel = wheel;
    return e;
}

uint16_t ascii_key(uint8_t ascii) {
    if (ascii < 0x20 || ascii > 0x7E) return 0;
    return char_key(ascii);
}

std::vector<InputEvent> KeyDecoder::take() {
    std::vector<InputEvent> out;
    out.swap(events_);
    return out;
}

void KeyDecoder::emit(uint16_t key, bool shift) {
    events_.push_back(key_event(key));
    events_.back().shift = shift;
}

void KeyDecoder::reset() {
    state_ = State::kGround;
    overflow_ = false;
    pending_.clear();
    string_bytes_ = 0;
    string_escape_ = false;
}

// A string's opening alone: Alt+P, Alt+X, or Escape then ']', '_' or '^', typed.
int KeyDecoder::pending_deadline_ms() const {
    const bool string_opening = state_ == State::kString && string_bytes_ == 0 && !string_escape_;
    if (state_ == State::kEscape || state_ == State::kUtf8 || string_opening)
        return kEscapeTimeoutMs;
    return kSequenceTimeoutMs;
}

void KeyDecoder::timeout(int quiet_ms) {
    if (pending_.empty() || quiet_ms < pending_deadline_ms()) return;
    // A lone Escape is the Escape key, a string's opening alone the keys typed; anything
    // else cut short is dropped.
    if (state_ == State::kEscape) emit(kEscape);
    if (state_ == State::kString && pending_deadline_ms() == kEscapeTimeoutMs) {
        escape_then(static_cast<uint8_t>(pending_[1]));
        return;
    }
    reset();
}

// Escape followed by `byte`, which starts no sequence: Alt+letter, or Escape then the byte.
void KeyDecoder::escape_then(uint8_t byte) {
    reset();
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
        // Alt+letter: the BIOS gives ascii 0 and the letter's scan code.
        emit(extended(scan_of(byte)));
    } else {
        emit(kEscape);
        ground(byte);
    }
}

// Inside a string: nothing of it is a key. BEL or ST (Escape, backslash) ends it; an
// Escape followed by anything else ends it and starts a sequence of its own.
void KeyDecoder::in_string(uint8_t byte) {
    if (string_escape_) {
        const std::string opening = pending_;
        reset();
        if (byte == '\\') {
            finish_string(opening);
            return;
        }
        state_ = State::kEscape;
        pending_.assign(1, '\x1b');
        add(byte);
        return;
    }
    if (byte == 0x07) {
        const std::string opening = pending_;
        reset();
        finish_string(opening);
    } else if (byte == 0x1B) {
        string_escape_ = true;
    } else if (++string_bytes_ > kMaxStringBytes) {
        reset(); // too long for a reply: what follows is input again
        ground(byte);
    } else if (pending_.size() < kMaxSequence) {
        pending_ += static_cast<char>(byte); // its start is kept, to tell what it was
    }
}

void KeyDecoder::add(uint8_t byte) {
    switch (state_) {
    case State::kGround: ground(byte); return;
    case State::kEscape:
        if (byte == '[') {
            state_ = State::kCsi;
            pending_ += static_cast<char>(byte);
        } else if (byte == 'O') {
            state_ = State::kSs3;
            pending_ += static_cast<char>(byte);
        } else if (byte == 0x1B) {
            emit(kEscape); // Escape pressed twice: the second may start a sequence
        } else if (opens_string(byte)) {
            state_ = State::kString;
            pending_ += static_cast<char>(byte);
        } else {
            escape_then(byte);
        }
        return;
    case State::kString: in_string(byte); return;
    case State::kCsi:
        if (pending_ == "\x1b[" && byte == 'M') {
            state_ = State::kX10Mouse; // legacy mouse report: three raw bytes follow
            pending_ += static_cast<char>(byte);
        } else if (pending_ == "\x1b[" && byte == '[') {
            pending_ += static_cast<char>(byte); // Linux console F1-F5: ESC [ [ A-E
        } else if (pending_ == "\x1b[[") {
            reset();
            if (byte >= 'A' && byte <= 'E') emit(function_key(byte - 'A' + 1));
        } else if (byte >= 0x40 && byte <= 0x7E) {
            finish_csi(byte);
        } else if (byte == '$' && pending_.find('?') == std::string::npos) {
            finish_csi(byte); // rxvt's Shift+key form ends in '$'
        } else if (byte >= 0x20 && byte <= 0x3F) {
            // An overlong sequence is read to its end and then dropped.
            if (pending_.size() < kMaxSequence)
                pending_ += static_cast<char>(byte);
            else
                overflow_ = true;
        } else {
            reset(); // a broken sequence is dropped; a control byte still counts
            if (byte < 0x20 || byte == 0x7F) ground(byte);
        }
        return;
    case State::kSs3:
        if (byte >= '0' && byte <= '9' && pending_.size() < kMaxSequence) {
            pending_ += static_cast<char>(byte); // old xterm modifier digits
        } else {
            finish_ss3(byte);
        }
        return;
    case State::kX10Mouse:
        pending_ += static_cast<char>(byte);
        if (pending_.size() == 6) finish_x10_mouse();
        return;
    case State::kUtf8: {
        if ((byte & 0xC0) != 0x80) {
            reset(); // broken character dropped
            ground(byte);
            return;
        }
        pending_ += static_cast<char>(byte);
        if (pending_.size() < utf8::length_from_lead(static_cast<uint8_t>(pending_[0]))) return;
        size_t at = 0;
        char32_t cp = 0;
        const bool whole = utf8::decode(pending_, at, cp);
        reset(); // an overlong form or a surrogate is dropped too
        const int code = whole ? cp437::from_unicode(cp) : -1;
        if (code >= 0x80 || (code > 0 && code < 0x20)) emit(static_cast<uint16_t>(code));
        return;
    }
    }
}

void KeyDecoder::ground(uint8_t byte) {
    if (byte == 0x1B) {
        state_ = State::kEscape;
        pending_.assign(1, '\x1b');
    } else if (byte == 0x0D) {
        emit(kEnter);
    } else if (byte == 0x0A) {
        emit(kCtrlEnter);
    } else if (byte == 0x09) {
        emit(kTab);
    } else if (byte == 0x08 || byte == 0x7F) {
        emit(kBackspace);
    } else if (byte == 0x00) {
        emit(extended(3)); // Ctrl+@
    } else if (byte < 0x1B) {
        // Ctrl+letter: the letter's control code with the letter's scan code.
        emit(key(scan_of(static_cast<uint8_t>('a' + byte - 1)), byte));
    } else if (byte < 0x20) {
        static constexpr uint8_t kScans[] = {0x2B, 0x1B, 0x07, 0x0C}; // Ctrl+\ ] ^ _
        emit(key(kScans[byte - 0x1C], byte));
    } else if (byte < 0x7F) {
        emit(ascii_key(byte));
    } else if (utf8::length_from_lead(byte) > 1) {
        state_ = State::kUtf8;
        pending_.assign(1, static_cast<char>(byte));
    }
    // Other bytes (stray continuation bytes, 0x80-0xC1, 0xF5-0xFF) are no key.
}

namespace {

// The keys that CSI and SS3 sequences both end in a letter for: arrows (lower case
// is rxvt's Shift and Ctrl forms), Home, End and F1-F4; 0 for any other final byte.
uint16_t letter_key(uint8_t final_byte) {
    switch (final_byte) {
    case 'A':
    case 'a': return kUp;
    case 'B':
    case 'b': return kDown;
    case 'C':
    case 'c': return kRight;
    case 'D':
    case 'd': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return function_key(final_byte - 'P' + 1);
    default: return 0;
    }
}

} // namespace

void KeyDecoder::finish_csi(uint8_t final_byte) {
    std::string body = pending_.substr(2);
    bool overflow = overflow_;
    reset();
    if (overflow) return;
    char prefix = body.empty() ? 0 : body[0];
    std::vector<int> p = params(body);

    if (prefix == '<' && (final_byte == 'M' || final_byte == 'm')) {
        if (p.size() >= 3) mouse(p[0], p[1], p[2], final_byte == 'm');
        return;
    }
    if (prefix == '?') {
        if (final_byte == 'y' && body.find('$') != std::string::npos && p.size() >= 2) {
            InputEvent e; // DECRPM: CSI ? mode ; value $ y
            e.kind = InputEvent::Kind::kModeReport;
            e.mode = p[0];
            e.value = p[1];
            events_.push_back(e);
        } else if (final_byte == 'c') {
            InputEvent e; // DA1: CSI ? ... c; feature 4 is sixel graphics
            e.kind = InputEvent::Kind::kDeviceAttributes;
            e.value = std::find(p.begin() + 1, p.end(), 4) != p.end() ? 1 : 0;
            events_.push_back(e);
        }
        return;
    }
    if (prefix == '<' || prefix == '>' || prefix == '=') return;
    if (final_byte == 't') {
        if (p.size() >= 3 && p[0] == 6 && p[1] > 0 && p[2] > 0) {
            InputEvent e; // the cell size: CSI 6 ; height ; width t
            e.kind = InputEvent::Kind::kCellSize;
            e.x = p[2];
            e.y = p[1];
            events_.push_back(e);
        }
        return;
    }

    // Shift: xterm's modifier parameter (1 + a mask whose bit 0 is Shift), or rxvt's
    // lower-case arrows and '$' ending.
    const bool shift = (p.size() >= 2 && p[1] >= 2 && ((p[1] - 1) & 1)) ||
                       (final_byte >= 'a' && final_byte <= 'd') || final_byte == '$';
    if (const uint16_t key = letter_key(final_byte)) {
        emit(key, shift);
        return;
    }
    switch (final_byte) {
    case 'Z': emit(kShiftTab); return;
    case '~':
    case '^':
    case '$':
    case '@': break;
    default: return; // focus reports and the like
    }
    switch (p[0]) {
    case 1:
    case 7: emit(kHome); return;
    case 2: emit(kIns); return;
    case 3: emit(kDel); return;
    case 4:
    case 8: emit(kEnd); return;
    case 5: emit(kPgUp, shift); return;
    case 6: emit(kPgDn, shift); return;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: emit(function_key(p[0] - 10)); return;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: emit(function_key(p[0] - 11)); return;
    case 23:
    case 24: emit(function_key(p[0] - 12)); return;
    default: return;
    }
}

void KeyDecoder::finish_ss3(uint8_t final_byte) {
    // Old xterm's modifier digits: ESC O 2 A is Shift+Up.
    const int modifier = pending_.size() > 2 ? std::atoi(pending_.c_str() + 2) : 0;
    reset();
    if (const uint16_t key = letter_key(final_byte)) {
        emit(key, modifier >= 2 && ((modifier - 1) & 1) && final_byte >= 'A' && final_byte <= 'D');
        return;
    }
    switch (final_byte) {
    case 'M': emit(kEnter); return;
    default:
        if (final_byte < 0x20 || final_byte == 0x7F) ground(final_byte);
        return;
    }
}

// A kitty graphics reply: ESC _ G keys ; message ESC \\ (the message is OK or an error).
void KeyDecoder::finish_string(const std::string& opening) {
    if (!opening.starts_with("\x1b_G")) return;
    const std::string body = opening.substr(2);
    InputEvent e;
    e.kind = InputEvent::Kind::kGraphicsReply;
    const size_t semicolon = body.find(';');
    e.value = semicolon != std::string::npos && body.compare(semicolon + 1, 2, "OK") == 0;
    events_.push_back(e);
}

void KeyDecoder::finish_x10_mouse() {
    int code = static_cast<uint8_t>(pending_[3]) - 32;
    int column = static_cast<uint8_t>(pending_[4]) - 32;
    int row = static_cast<uint8_t>(pending_[5]) - 32;
    reset();
    mouse(code, column, row, (code & 3) == 3 && (code & 32) == 0);
}

void KeyDecoder::mouse(int button_code, int column, int row, bool release) {
    if (column < 1) column = 1;
    if (row < 1) row = 1;
    if (button_code & 64) {
        // The wheel: 64 up, 65 down (66 and 67, sideways, mean nothing here).
        const int low = button_code & 3;
        if (low < 2 && !release)
            events_.push_back(
                mouse_event((column - 1) * 8, (row - 1) * 8, buttons_, low == 0 ? -1 : 1));
        return;
    }
    // Terminal buttons 0 left, 1 middle, 2 right; the driver's mask bit 0 left,
    // bit 1 right, bit 2 middle.
    static constexpr int kMaskOf[4] = {1, 4, 2, 0};
    int low = button_code & 3;
    if (button_code & 32) {
        // Motion names a held button (or none): it mends a lost press or release.
        if (low == 3)
            buttons_ = 0;
        else
            buttons_ |= kMaskOf[low];
    } else if (release) {
        buttons_ = low == 3 ? 0 : buttons_ & ~kMaskOf[low];
    } else {
        buttons_ |= kMaskOf[low];
    }
    events_.push_back(mouse_event((column - 1) * 8, (row - 1) * 8, buttons_));
}

} // namespace term
