// SAUCE records made for tests: every field set by name, the rest as an editor leaves
// them (spaces in text fields, zeros in numbers).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsauce {

struct Fields {
    std::string title, author, group, date = "20261213", font;
    uint32_t file_size = 0;
    uint8_t data_type = 1, file_type = 1; // character, ANSI
    uint16_t tinfo1 = 80, tinfo2 = 25;
    uint8_t flags = 0;
    std::vector<std::string> comments;
    int comment_count = -1; // the count the record gives; -1: the lines given
};

inline std::string padded(const std::string& s, size_t n, char pad = ' ') {
    return (s + std::string(n, pad)).substr(0, n);
}

// The comment block (when there are comments) and the record, to append after the
// art and its 0x1A mark.
inline std::string record(const Fields& f) {
    std::string out;
    if (!f.comments.empty()) {
        out += "COMNT";
        for (const std::string& c : f.comments)
            out += padded(c, 64);
    }
    auto le = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    out += "SAUCE00" + padded(f.title, 35) + padded(f.author, 20) + padded(f.group, 20) +
           padded(f.date, 8);
    le(f.file_size, 4);
    out += static_cast<char>(f.data_type);
    out += static_cast<char>(f.file_type);
    le(f.tinfo1, 2);
    le(f.tinfo2, 2);
    le(0, 4);
    out += static_cast<char>(f.comment_count >= 0 ? f.comment_count : f.comments.size());
    out += static_cast<char>(f.flags);
    out += padded(f.font, 22, '\0');
    return out;
}

// Flags: iCE colours, letter spacing and aspect ratio as the record stores them.
constexpr uint8_t kIce = 0x01, kEightPixels = 0x02, kNinePixels = 0x04, kLegacyAspect = 0x08;

} // namespace testsauce
