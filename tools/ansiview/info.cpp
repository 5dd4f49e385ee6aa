/*
 * Builds the human-readable text for --info from a file's SAUCE record. describe reads the record
 * with read_sauce; without a usable one it prints only whether the record is absent or damaged,
 * plus the byte count. Otherwise each field goes through a formatter (type_of, date_of, flags_of,
 * sauce_text) and then through line, which drops a field whose text is empty. That is how blank
 * titles or a record with no hints leave no line at all.
 */
#include "tools/ansiview/info.h"

#include "tools/ansiview/sauce.h"
#include "tools/cli/command_line.h"

namespace ansiview {
namespace {

// Indexed by the record's file_type when the data type is character, so the order must follow
// those type numbers.
const char* const kCharacterTypes[] = {"ASCII",  "ANSI", "ANSiMation", "RIP script", "PCBoard",
                                       "Avatar", "HTML", "source",     "TundraDraw"};
const char* const kDataTypes[] = {"none",        "character", "bitmap",  "vector",    "audio",
                                  "binary text", "XBin",      "archive", "executable"};

// For example, data_type 1 with file_type 1 gives "ANSI", and file_type 12 gives "character, file
// type 12". A data_type past the table gives "unknown (N)" before any indexing can overrun.
std::string type_of(const Sauce& s) {
    using D = SauceDataType;
    if (s.data_type >= std::size(kDataTypes))
        return "unknown (" + std::to_string(s.data_type) + ")";
    std::string type = kDataTypes[s.data_type];
    if (s.data_type == static_cast<uint8_t>(D::kCharacter))
        type = s.file_type < std::size(kCharacterTypes)
                   ? kCharacterTypes[s.file_type]
                   : "character, file type " + std::to_string(s.file_type);
    return type;
}

// CCYYMMDD as CCYY-MM-DD when it is eight digits; else the field as it stands.
std::string date_of(const Sauce& s) {
    // A date of all spaces is returned through sauce_text trimmed to "", so line leaves the date
    // out.
    for (char c : s.date)
        if (c < '0' || c > '9') return sauce_text(s.date);
    return s.date.substr(0, 4) + "-" + s.date.substr(4, 2) + "-" + s.date.substr(6, 2);
}

std::string flags_of(const Sauce& s) {
    if (!s.has_hints()) return "";
    std::string flags;
    auto add = [&flags](const std::string& f) { flags += (flags.empty() ? "" : ", ") + f; };
    if (s.ice()) add("iCE colours");
    if (s.letter_width() != 0) add(std::to_string(s.letter_width()) + "-pixel letters");
    // Bits 3 and 4 of flags carry the aspect: 1 is legacy and 2 is square. Any other value adds
    // nothing.
    if (s.legacy_aspect())
        add("legacy aspect ratio");
    else if (((s.flags >> 3) & 3) == 2)
        add("square pixels");
    // "none" means the record could carry hints but sets none. "" means it cannot carry them, and
    // the flags line is dropped.
    return flags.empty() ? "none" : flags;
}

// Pads the label to 10 columns so values line up. Every label here is at most 8 letters, so the
// padding count stays positive; for example, "date" gets 6 spaces.
void line(std::string& out, const char* field, const std::string& value) {
    if (value.empty()) return;
    out += "  ";
    out += field;
    out += std::string(10 - std::string_view(field).size(), ' ') + value + "\n";
}

} // namespace

std::string describe(const std::string& name, std::string_view data) {
    std::string out = cli::visible(name) + "\n";
    Sauce s;
    const SauceStatus status = read_sauce(data, &s);
    if (status != SauceStatus::kFound) {
        out += status == SauceStatus::kNone ? "  no SAUCE record\n"
                                            : "  a damaged SAUCE record, not used\n";
        line(out, "size", std::to_string(data.size()) + " bytes");
        return out;
    }
    line(out, "title", sauce_text(s.title));
    line(out, "author", sauce_text(s.author));
    line(out, "group", sauce_text(s.group));
    line(out, "date", date_of(s));
    std::string size = std::to_string(s.file_size) + " bytes";
    // file_size is what the record claims. art_end is where the bytes before the comment block,
    // record and end-of-file mark actually stop.
    if (s.file_size != s.art_end)
        size += " (the art before the record: " + std::to_string(s.art_end) + ")";
    line(out, "size", size);
    line(out, "type", type_of(s));
    if (s.width() > 0) {
        std::string width = std::to_string(s.width()) + " columns";
        // Only character data keeps a line count in tinfo[1].
        if (s.data_type == static_cast<uint8_t>(SauceDataType::kCharacter) && s.tinfo[1] > 0)
            width += ", " + std::to_string(s.tinfo[1]) + " lines";
        line(out, "width", width);
    }
    line(out, "flags", flags_of(s));
    if (s.has_hints()) line(out, "font", sauce_text(s.font));
    if (s.comments_missing) {
        line(out, "comments",
             std::to_string(s.comment_lines) + " lines named, but the comment block is missing");
    } else if (!s.comments.empty()) {
        line(out, "comments", std::to_string(s.comments.size()) + " lines");
        for (const std::string& c : s.comments)
            out += "            " + sauce_text(c) + "\n";
    }
    return out;
}

} // namespace ansiview
