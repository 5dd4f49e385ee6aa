/*
 * Reads the art files of an archive into memory. read_pack walks the entries with libarchive and
 * keeps regular files whose extension marks them as art. It skips, with a note, any member that
 * escapes the pack, exceeds kMaxArt or cannot be read. It stops outright once the kept bytes pass
 * kMaxPackBytes. has_art_extension and is_pack both judge names by a lower-cased extension.
 */
#include "tools/ansiview/pack.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "tools/ansiview/art_input.h"

namespace ansiview {
namespace {

// The last dot or slash decides the extension: "ART.ANS" gives ".ans", but "v1.2/readme" gives ""
// because a slash comes after the dot.
std::string lower_extension(const std::string& name) {
    const size_t dot = name.find_last_of("./");
    if (dot == std::string::npos || name[dot] != '.') return "";
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A path inside the pack: relative, and no ".." among its parts.
bool stays_inside(std::string_view path) {
    // Both slash kinds separate parts. "a/../b" is refused, while "a/..b" and "a/b.." pass.
    // Letting start reach path.size() also checks a trailing empty part.
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool has_art_extension(const std::string& name) {
    static constexpr std::string_view kArt[] = {".ans", ".asc", ".diz", ".nfo",
                                                ".pcb", ".bin", ".xb",  ".adf"};
    const std::string ext = lower_extension(name);
    return std::find(std::begin(kArt), std::end(kArt), ext) != std::end(kArt);
}

bool is_pack(const std::string& path) {
    return lower_extension(path) == ".zip";
}

bool read_pack(const std::string& path, std::vector<PackMember>& members,
               std::vector<std::string>& skipped, std::string* error) {
    // Frees the reader on every return below.
    const std::unique_ptr<archive, int (*)(archive*)> pack(archive_read_new(), archive_read_free);
    archive_read_support_format_all(pack.get());
    archive_read_support_filter_all(pack.get());
    if (archive_read_open_filename(pack.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) {
        *error = "cannot open " + path + ": " + archive_error_string(pack.get());
        return false;
    }
    size_t total = 0;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(pack.get(), &entry)) == ARCHIVE_OK) {
        const char* raw = archive_entry_pathname(entry);
        const std::string inside = raw ? raw : "";
        // Directories, links and non-art names are passed over silently; they never appear in
        // skipped.
        if (archive_entry_filetype(entry) != AE_IFREG || !has_art_extension(inside)) continue;
        const std::string name = path + "/" + inside;
        if (!stays_inside(inside)) {
            skipped.push_back(name + ": lies outside the pack, left out");
            continue;
        }
        // A size stated in the header lets an oversized member be refused before any of it is
        // read.
        if (archive_entry_size_is_set(entry) &&
            static_cast<uint64_t>(archive_entry_size(entry)) > kMaxArt) {
            skipped.push_back(name + ": larger than 16 MiB, left out");
            continue;
        }
        // Read up to one byte past the bound: a size the header hid or understated
        // still stops there.
        PackMember member{name, {}};
        char buffer[1 << 16];
        la_ssize_t n = 0;
        // Once the collected bytes exceed kMaxArt the loop stops, and the check below then rejects
        // the member.
        while ((n = archive_read_data(pack.get(), buffer, sizeof buffer)) > 0 &&
               member.bytes.size() <= kMaxArt)
            member.bytes.append(buffer, static_cast<size_t>(n));
        // A read error drops only this member; the walk goes on to the next header.
        if (n < 0) {
            skipped.push_back(name + ": cannot be read: " + archive_error_string(pack.get()));
            continue;
        }
        if (member.bytes.size() > kMaxArt) {
            skipped.push_back(name + ": larger than 16 MiB, left out");
            continue;
        }
        // Only kept members count toward the pack's total.
        total += member.bytes.size();
        if (total > kMaxPackBytes) {
            *error = path + " holds more than 256 MiB of art";
            return false;
        }
        members.push_back(std::move(member));
    }
    // Any status but end of archive, warnings included, ended the walk early and fails the whole
    // pack.
    if (status != ARCHIVE_EOF) {
        *error = "cannot read " + path + ": " + archive_error_string(pack.get());
        return false;
    }
    return true;
}

} // namespace ansiview
