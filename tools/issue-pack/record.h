// Reading records back the way the reader does: a field ends at the first byte 0xFA or
// 0xFF, or at the end of the file, and article text is laid out in rows of 81 cells.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace issue_pack {

constexpr unsigned char kEndMarker = 0xFA;
constexpr unsigned char kAltEndMarker = 0xFF;
constexpr int kFieldMax = 31; // title and author cells
constexpr int kViewerRows = 200;
constexpr int kRowCells = 81; // the viewer shows the first 80

inline bool ends_field(unsigned char byte) {
    return byte == kEndMarker || byte == kAltEndMarker;
}

// Reads one field of `file` from `pos`; returns the position after the byte that ended
// it (or the file's size at its end, or `limit` when it comes first: the reader reads
// no record past the largest one). `field` receives the bytes before that byte.
size_t read_field(std::string_view file, size_t pos, std::string& field, size_t limit = SIZE_MAX);

// Number of text lines the article loader counts for `text` (its `lastline`), at most
// 200; `cut` is set when the loader would stop before the end of the text.
int text_rows(std::string_view text, bool& cut);

} // namespace issue_pack
