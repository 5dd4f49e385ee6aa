/*
 * Reads a built data file back the way the reader does. For each item whose kind reads a record,
 * the record starts one byte after the stored offset, is split into fields with read_field and is
 * compared with the room record_room gives. looks_like_issue checks the byte before each record,
 * so an unrelated file is refused before list_issue prints its table. Both walk Item numbers 1 to
 * kItems in order.
 */
#include <algorithm>
#include <cstdio>

#include "program/catalogue.h"
#include "platform/cp437.h"
#include "tools/issue-pack/build.h"
#include "tools/issue-pack/items.h"
#include "tools/issue-pack/record.h"

namespace issue_pack {
namespace {

// A field as the reader keeps it (its first 31 bytes), shown as UTF-8 and padded with
// spaces to 31 characters.
std::string shown(const std::string& bytes) {
    std::string text;
    // Fields longer than 31 bytes are cut as the reader cuts them, and shorter ones are padded so
    // the columns line up; each byte becomes one character, so the padding counts bytes.
    const size_t kept = std::min(bytes.size(), static_cast<size_t>(kFieldMax));
    for (size_t i = 0; i < kept; ++i)
        text += cp437::to_utf8(static_cast<uint8_t>(bytes[i]));
    for (size_t n = kept; n < static_cast<size_t>(kFieldMax); ++n)
        text.push_back(' ');
    return text;
}

} // namespace

bool looks_like_issue(const std::string& image, std::string& why) {
    if (image.empty()) {
        why = "an empty file";
        return false;
    }
    int starting = 0, bounded = 0;
    for (int n = 1; n <= kItems; ++n) {
        if (!reads_record(item_kind(n))) continue;
        const auto start = static_cast<size_t>(record_start(n));
        // A record that starts past the file's end tells nothing and is left out of both counts.
        if (start >= image.size()) continue;
        ++starting;
        const auto before = static_cast<unsigned char>(image[start - 1]);
        if (before == 0 || ends_field(before)) ++bounded;
    }
    // A strict majority: 6 bounded of 10 passes, 5 of 10 fails, and a file in which no record
    // starts (0 of 0) fails too.
    if (bounded * 2 > starting) return true;
    why = "not an issue data file: " + std::to_string(starting - bounded) + " of the " +
          std::to_string(starting) + " records in it follow a byte that no record or gap ends with";
    return false;
}

std::string list_issue(const std::string& image) {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "%4s %-5s %7s %-7s %-31s %-31s %5s %6s %6s %s\n", "item",
                  "s/t", "offset", "kind", "title", "author", "lines", "size", "room", "state");
    out += line;
    int records = 0, over = 0;
    for (int n = 1; n <= kItems; ++n) {
        const ItemKind kind = item_kind(n);
        if (!reads_record(kind)) continue;
        const ItemPlace place = item_place(n);
        const auto start = static_cast<size_t>(record_start(n));
        std::string title = "-", author = "-", rows = "-";
        size_t end = start;
        // A field with no End marker stops at this limit, so one damaged record does not run on
        // through the rest of the file.
        const size_t limit = start + static_cast<size_t>(largest_record());
        if (start < image.size()) {
            if (kind == ItemKind::kArticle) {
                std::string text;
                end = read_field(image, end, title, limit);
                end = read_field(image, end, author, limit);
                end = read_field(image, end, text, limit);
                bool cut = false;
                rows = std::to_string(text_rows(text, cut)) + (cut ? "+" : "");
            } else {
                std::string art;
                end = read_field(image, end, art, limit);
            }
        }
        // The size includes the End markers: title "T", author "A" and empty text are T 0xFA A
        // 0xFA 0xFA, 5 bytes.
        const int64_t size = static_cast<int64_t>(end) - static_cast<int64_t>(start);
        const int64_t room = record_room(n);
        // A negative room means none is given, so such a record is never OVER; an absent record is
        // still counted in the totals.
        const char* state = start >= image.size()      ? "ABSENT"
                            : room >= 0 && size > room ? "OVER"
                                                       : "OK";
        ++records;
        if (room >= 0 && size > room) ++over;
        const std::string at = std::to_string(place.section) + "/" + std::to_string(place.item);
        std::snprintf(line, sizeof line, "%4d %-5s %7lld %-7s ", n, at.c_str(),
                      static_cast<long long>(start - 1), kind_name(kind));
        out += line;
        out += shown(title) + " " + shown(author);
        std::snprintf(line, sizeof line, " %5s %6lld %6s %s\n", rows.c_str(),
                      static_cast<long long>(size), room >= 0 ? std::to_string(room).c_str() : "-",
                      state);
        out += line;
    }
    std::snprintf(line, sizeof line, "%d records, %d over their room, file of %zu bytes\n", records,
                  over, image.size());
    return out + line;
}

} // namespace issue_pack
