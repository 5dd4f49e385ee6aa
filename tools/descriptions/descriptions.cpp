/*
 * Parses the descriptions format line by line. An entry is a source line, then "Title:", "Artist:"
 * and "Shows:" lines in that order, with any further lines continuing Shows, and it ends at a
 * blank line or at the end of the text. Lines starting with '#' are skipped. The counter `fields`
 * holds the state of the open entry, and close_entry checks an entry and appends it. load reads a
 * whole file and hands it to parse; find and find_ansi search the entries in order and return the
 * first match.
 */
#include "tools/descriptions/descriptions.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace descriptions {
namespace {

// Indexed by the count of fields read: when fields is i, kFields[i] is the label expected next.
constexpr std::string_view kFields[] = {"Title:", "Artist:", "Shows:"};

std::string place(std::string_view file, int line) {
    return std::string(file) + ":" + std::to_string(line) + ": ";
}

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool parse(std::string_view text, std::string_view file_name, std::vector<Description>& out,
           std::string& error) {
    out.clear();
    Description entry;
    int fields = -1; // -1: between entries; 0 to 3: fields read of the open entry
    int entry_line = 0;
    // An incomplete entry is reported at the line that closes it, naming the first label it lacks.
    // A duplicate is reported at the entry's first line, checked against the entries already kept.
    auto close_entry = [&](int line) {
        if (fields < 0) return true;
        if (fields < 3) {
            error = place(file_name, line) + entry.source + ": missing \"" +
                    std::string(kFields[fields]) + "\"";
            return false;
        }
        if (find(out, entry.source)) {
            error = place(file_name, entry_line) + entry.source + " is described twice";
            return false;
        }
        out.push_back(entry);
        fields = -1;
        return true;
    };

    int number = 0;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        // Trailing spaces, tabs and CRs are cut, so CRLF files parse like LF files and a line of
        // only spaces counts as blank.
        const std::string_view line = trim_end(text.substr(begin, end - begin));
        begin = end + 1;
        ++number;
        // A comment must start at column 0. Inside an entry, a comment line neither closes the
        // entry nor adds to Shows.
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) {
            if (!close_entry(number)) return false;
            continue;
        }
        // The first non-blank line after a blank one is the source name, taken whole.
        if (fields < 0) {
            entry = Description{std::string(line), "", "", ""};
            entry_line = number;
            fields = 0;
            continue;
        }
        // The label must start the line and match exactly, case included.
        if (fields < 3 && line.substr(0, kFields[fields].size()) == kFields[fields]) {
            std::string_view value = line.substr(kFields[fields].size());
            // Only spaces after the colon are skipped. For a value of only spaces,
            // find_first_not_of gives npos, min clamps it to the size, and the value ends up
            // empty.
            value.remove_prefix(std::min(value.size(), value.find_first_not_of(' ')));
            if (value.empty()) {
                error = place(file_name, number) + entry.source + ": empty \"" +
                        std::string(kFields[fields]) + "\"";
                return false;
            }
            std::string* field[] = {&entry.title, &entry.artist, &entry.shows};
            *field[fields++] = value;
            continue;
        }
        // Once all three fields are read, any line appends to Shows after a space, even one that
        // starts with "Title:".
        if (fields == 3) { // the description goes on
            entry.shows += ' ';
            entry.shows += line;
            continue;
        }
        // A line stood where a label was due, such as "Artist:" before "Title:".
        error = place(file_name, number) + entry.source + ": expected \"" +
                std::string(kFields[fields]) + "\"";
        return false;
    }
    // The last entry closes here even when the text has no blank line after it.
    return close_entry(number);
}

bool load(const std::string& path, std::vector<Description>& out, std::string& error) {
    // Opened in binary mode so CR bytes reach parse unchanged, where trim_end removes them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, out, error);
}

const Description* find(const std::vector<Description>& all, std::string_view source) {
    for (const Description& d : all)
        if (d.source == source) return &d;
    return nullptr;
}

const Description* find_ansi(const std::vector<Description>& all, int item_number) {
    char prefix[16];
    // Item 5 gives the prefix "ansi/05-". The rfind at position 0 is a starts-with test, so the
    // first entry in file order wins.
    std::snprintf(prefix, sizeof prefix, "ansi/%02d-", item_number);
    for (const Description& d : all)
        if (d.source.rfind(prefix, 0) == 0) return &d;
    return nullptr;
}

} // namespace descriptions
