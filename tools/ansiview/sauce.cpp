#include "tools/ansiview/sauce.h"

#include <algorithm>

#include "platform/cp437.h"

namespace ansiview {
namespace {

constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kVersion = "00";
constexpr std::string_view kCommentId = "COMNT";
constexpr char kEofMark = '\x1a';

uint16_t le16(std::string_view at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(at[0]) | static_cast<uint8_t>(at[1]) << 8);
}

uint32_t le32(std::string_view at) {
    return le16(at) | static_cast<uint32_t>(le16(at.substr(2))) << 16;
}

// Where the data ends before `start` (a record or its comment block): before the
// end-of-file mark that stands just before it, if one does.
size_t art_end_before(std::string_view data, size_t start) {
    return start > 0 && data[start - 1] == kEofMark ? start - 1 : start;
}

// The record's fields from its 128 bytes.
void parse_record(std::string_view r, Sauce* s) {
    s->title = std::string(r.substr(7, 35));
    s->author = std::string(r.substr(42, 20));
    s->group = std::string(r.substr(62, 20));
    s->date = std::string(r.substr(82, 8));
    s->file_size = le32(r.substr(90, 4));
    s->data_type = static_cast<uint8_t>(r[94]);
    s->file_type = static_cast<uint8_t>(r[95]);
    for (int i = 0; i < 4; ++i)
        s->tinfo[i] = le16(r.substr(96 + 2 * static_cast<size_t>(i), 2));
    s->comment_lines = static_cast<uint8_t>(r[104]);
    s->flags = static_cast<uint8_t>(r[105]);
    s->font = std::string(r.substr(106, 22));
}

bool is_character(const Sauce& s, std::initializer_list<SauceCharacterType> types) {
    if (s.data_type != static_cast<uint8_t>(SauceDataType::kCharacter)) return false;
    for (SauceCharacterType t : types)
        if (s.file_type == static_cast<uint8_t>(t)) return true;
    return false;
}

} // namespace

int Sauce::width() const {
    using T = SauceCharacterType;
    if (is_character(*this, {T::kAscii, T::kAnsi, T::kAnsiMation, T::kPcBoard, T::kAvatar,
                             T::kTundraDraw}) ||
        data_type == static_cast<uint8_t>(SauceDataType::kXBin))
        return tinfo[0];
    if (data_type == static_cast<uint8_t>(SauceDataType::kBinaryText)) return file_type * 2;
    return 0;
}

bool Sauce::has_hints() const {
    using T = SauceCharacterType;
    return is_character(*this, {T::kAscii, T::kAnsi, T::kAnsiMation}) ||
           data_type == static_cast<uint8_t>(SauceDataType::kBinaryText);
}

bool Sauce::ice() const {
    return has_hints() && (flags & 0x01) != 0;
}

int Sauce::letter_width() const {
    if (!has_hints()) return 0;
    switch ((flags >> 1) & 3) {
    case 1: return 8;
    case 2: return 9;
    default: return 0; // no preference, or the value the format leaves invalid
    }
}

bool Sauce::legacy_aspect() const {
    return has_hints() && ((flags >> 3) & 3) == 1;
}

SauceStatus read_sauce(std::string_view data, Sauce* out) {
    Sauce s;
    if (data.size() >= kSauceSize) {
        const size_t at = data.size() - kSauceSize;
        const std::string_view record = data.substr(at);
        if (record.substr(0, 5) == kRecordId && record.substr(5, 2) == kVersion) {
            parse_record(record, &s);
            size_t start = at;
            const size_t block = kCommentId.size() + kCommentLineSize * s.comment_lines;
            if (s.comment_lines > 0 && at >= block &&
                data.substr(at - block, kCommentId.size()) == kCommentId) {
                start = at - block;
                for (size_t i = 0; i < s.comment_lines; ++i)
                    s.comments.emplace_back(data.substr(
                        start + kCommentId.size() + i * kCommentLineSize, kCommentLineSize));
            } else {
                s.comments_missing = s.comment_lines > 0;
            }
            s.art_end = art_end_before(data, start);
            if (out) *out = std::move(s);
            return SauceStatus::kFound;
        }
    }
    // A record cut short, or of an unknown version: its marks are there, and it is no
    // art, but nothing in it can be trusted. Taken as one only right after an
    // end-of-file mark or where a whole record would start, so that the word in a
    // piece's own text is never cut away.
    const size_t tail = data.size() > kSauceSize ? data.size() - kSauceSize : 0;
    const size_t id = data.rfind(kRecordId);
    if (id == std::string_view::npos || id < tail) return SauceStatus::kNone;
    if (id == tail && data.size() >= kSauceSize)
        s.art_end = art_end_before(data, id);
    else if (id > 0 && data[id - 1] == kEofMark)
        s.art_end = id - 1;
    else
        return SauceStatus::kNone;
    if (out) *out = std::move(s);
    return SauceStatus::kDamaged;
}

size_t art_length(std::string_view data) {
    Sauce s;
    const size_t end = read_sauce(data, &s) == SauceStatus::kNone ? data.size() : s.art_end;
    return std::min(end, data.substr(0, end).find(kEofMark));
}

std::string sauce_text(std::string_view field) {
    const size_t end = field.find_last_not_of(std::string_view(" \0", 2));
    field = field.substr(0, end == std::string_view::npos ? 0 : end + 1);
    std::string text;
    for (char c : field)
        text += c == '\0' ? std::string(" ") : cp437::to_utf8(static_cast<uint8_t>(c));
    return text;
}

} // namespace ansiview
