/*
 * Walks record bytes the way the reader's loaders do: splitting fields at End markers and counting
 * an article's rows.
 */
#include "tools/issue-pack/record.h"

namespace issue_pack {

size_t read_field(std::string_view file, size_t pos, std::string& field, size_t limit) {
    field.clear();
    // "AB" 0xFA at position 0 gives "AB" and returns 3: the marker is used up but not stored.
    while (pos < file.size() && pos < limit) {
        const auto byte = static_cast<unsigned char>(file[pos++]);
        if (ends_field(byte)) break;
        field.push_back(static_cast<char>(byte));
    }
    return pos;
}

int text_rows(std::string_view text, bool& cut) {
    int row = 0, column = 0;
    cut = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r') {
            column = 0;
        } else if (byte == '\n') {
            ++row;
        } else {
            column += byte == '\t' ? 5 : 1;
            // The 81st cell starts a new row: an 80-cell line and CR LF count 1 row, an 81-cell
            // line counts 2.
            if (column > kRowCells - 1) {
                column = 0;
                ++row;
            }
        }
        if (row == kViewerRows) {
            cut = i + 1 < text.size();
            break;
        }
    }
    return row == 0 ? 1 : row;
}

} // namespace issue_pack
