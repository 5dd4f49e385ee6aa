/*
 * Turns article and ANSI sources into record bytes, refusing what the reader would misread. An
 * article is split into lines; the Title and Author lines go through header_field and each body
 * line through convert_line, which maps UTF-8 to code page 437 and refuses bytes that would end a
 * field. text_rows then checks the body against the viewer's 200 rows. An ANSI piece is only
 * scanned for End marker bytes and a SAUCE record, and every refusal is placed as
 * file:line:column.
 */
#include "tools/issue-pack/source.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "tools/issue-pack/record.h"

namespace issue_pack {
namespace {

std::string place(std::string_view file, int line, int column) {
    return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

std::string code_point_name(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

// Converts one line (without its line end) to code page 437, appending to `out`.
// `first_column` is the column of the line's first character in the source file.
bool convert_line(std::string_view file, int line_number, int first_column, std::string_view line,
                  bool allow_tab, std::string& out, std::string& error) {
    int column = first_column;
    // The column advances once per code point, not once per byte, so "é" counts as one column and
    // a tab counts as one.
    for (size_t i = 0; i < line.size(); ++column) {
        char32_t cp = 0;
        if (!utf8::decode(line, i, cp)) {
            error = place(file, line_number, column) + "malformed UTF-8";
            return false;
        }
        // Tabs are kept only in the body; in a header they fall through to the control-character
        // refusal.
        if (cp == '\t' && allow_tab) {
            out.push_back('\t');
            continue;
        }
        // split_lines has already dropped the CR of each CR LF, so any CR left here stands alone.
        if (cp == '\r') {
            error = place(file, line_number, column) + "carriage return without a line feed";
            return false;
        }
        if (cp < 0x20 || cp == 0x7F) {
            error = place(file, line_number, column) + "control character " + code_point_name(cp) +
                    " is not allowed here";
            return false;
        }
        const int code = cp437::from_unicode(cp);
        if (code < 0) {
            error = place(file, line_number, column) + code_point_name(cp) +
                    " has no code page 437 character";
            return false;
        }
        // A character can map onto 0xFA or 0xFF; stored, that byte would end the field early and
        // shift every field after it.
        if (ends_field(static_cast<unsigned char>(code))) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%02X", code);
            error = place(file, line_number, column) + code_point_name(cp) +
                    " is code page 437 byte " + hex + ", which would end the field";
            return false;
        }
        out.push_back(static_cast<char>(code));
    }
    return true;
}

// Columns the viewer needs for a converted line: a tab takes 5.
int line_columns(std::string_view line) {
    int columns = 0;
    for (char c : line)
        columns += c == '\t' ? 5 : 1;
    return columns;
}

// Splits text into lines at LF; a CR right before the LF belongs to the line end.
// `last_has_end` tells whether the text ends with a line end.
std::vector<std::string_view> split_lines(std::string_view text, bool& last_has_end) {
    std::vector<std::string_view> lines;
    size_t begin = 0;
    // Text without a final LF keeps its last piece as a line: "a\nb" gives "a" and "b" with
    // last_has_end false, "a\n" gives only "a", and empty text gives no lines.
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(begin));
            last_has_end = false;
            return lines;
        }
        size_t stop = end;
        if (stop > begin && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(begin, stop - begin));
        begin = end + 1;
    }
    last_has_end = true;
    return lines;
}

// Reads "Key: value" from line `number`; the value converted to code page 437.
bool header_field(std::string_view file, const std::vector<std::string_view>& lines, int number,
                  std::string_view key, std::string& value, std::string& error) {
    // A missing line and a line with the wrong key get the same refusal, placed at column 1.
    if (static_cast<int>(lines.size()) < number ||
        lines[static_cast<size_t>(number - 1)].substr(0, key.size()) != key) {
        error = place(file, number, 1) + "line " + std::to_string(number) + " must begin with \"" +
                std::string(key) + "\"";
        return false;
    }
    const std::string_view line = lines[static_cast<size_t>(number - 1)];
    if (!convert_line(file, number, static_cast<int>(key.size()) + 1, line.substr(key.size()),
                      false, value, error))
        return false;
    if (value.size() > static_cast<size_t>(kFieldMax)) {
        // Placed at the first character past the limit: for "Title: " the value starts at column
        // 8, so the 32nd character is at column 39; the key without its ": " names the field.
        error = place(file, number, kFieldMax + static_cast<int>(key.size()) + 1) +
                std::string(key.substr(0, key.size() - 2)) + " is " + std::to_string(value.size()) +
                " characters long; at most " + std::to_string(kFieldMax) + " fit";
        return false;
    }
    return true;
}

} // namespace

ParsedSource parse_article(std::string_view file_name, std::string_view utf8) {
    ParsedSource result;
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") {
        result.error =
            place(file_name, 1, 1) + "starts with a byte order mark; save it without one";
        return result;
    }
    bool last_has_end = true;
    const std::vector<std::string_view> lines = split_lines(utf8, last_has_end);
    if (!header_field(file_name, lines, 1, "Title: ", result.title, result.error) ||
        !header_field(file_name, lines, 2, "Author: ", result.author, result.error))
        return result;
    if (lines.size() < 3 || !lines[2].empty()) {
        result.error = place(file_name, 3, 1) + "line 3 must be empty";
        return result;
    }

    std::string body;
    for (size_t k = 3; k < lines.size(); ++k) {
        const int number = static_cast<int>(k) + 1;
        // convert_line appends to body, so the line's width is measured from where the line
        // started.
        const size_t line_start = body.size();
        if (!convert_line(file_name, number, 1, lines[k], true, body, result.error)) return result;
        const int columns = line_columns(std::string_view(body).substr(line_start));
        if (columns > kRowCells - 1)
            result.warnings.push_back(place(file_name, number, kRowCells) + "line is " +
                                      std::to_string(columns) +
                                      " columns wide; the viewer shows 80");
        // Every body line gets CR LF, the last one included, so a last line without a line feed is
        // completed and gets the warning below.
        body += "\r\n";
    }
    if (!last_has_end)
        result.warnings.push_back(place(file_name, static_cast<int>(lines.size()), 1) +
                                  "last line has no line feed; one was added");
    bool cut = false;
    // Only cut is wanted here: the body is counted as the reader counts it, to warn when rows past
    // 200 would never be shown.
    text_rows(body, cut);
    if (cut)
        result.warnings.push_back(
            place(file_name, 4, 1) + "text takes more than " + std::to_string(kViewerRows) +
            " rows; the viewer shows only the first " + std::to_string(kViewerRows));

    const char marker = static_cast<char>(kEndMarker);
    // Title "T", author "A" and one body line "x" give T 0xFA A 0xFA x CR LF 0xFA; a file with no
    // body lines gives T 0xFA A 0xFA 0xFA.
    result.record = result.title + marker + result.author + marker + body + marker;
    result.ok = true;
    return result;
}

ParsedSource parse_ansi(std::string_view file_name, std::string_view bytes) {
    ParsedSource result;
    int line = 1, column = 1;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A 0xFA or 0xFF byte would end the record early when the reader reads it back.
        if (ends_field(byte)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            result.error = place(file_name, line, column) + "byte " + hex + " would end the record";
            return result;
        }
        // Lines and columns count bytes, since ANSI bytes are passed on undecoded.
        if (byte == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // This comes after the End marker scan, so a file that has both problems reports the marker
    // byte.
    if (const size_t sauce = bytes.find("SAUCE00"); sauce != std::string_view::npos) {
        result.error =
            std::string(file_name) + ": holds a SAUCE record, which the console would draw as text";
        return result;
    }
    result.record = std::string(bytes) + static_cast<char>(kEndMarker);
    result.ok = true;
    return result;
}

} // namespace issue_pack
