#include "tools/issue-pack/build.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tools/input/read_input.h"

#include "tools/issue-pack/items.h"
#include "tools/issue-pack/record.h"
#include "tools/issue-pack/source.h"

namespace issue_pack {
namespace {

// "item 15 (Poems1 / The Sysop Sleeps, 15-the-sysop-sleeps.txt)"
std::string item_label(int n, const std::string& file) {
    std::string label = "item " + std::to_string(n) + " (" + item_caption(n);
    if (!file.empty()) label += ", " + file;
    return label + ")";
}

constexpr size_t kMaxSource = 16 * tool_input::kMiB;

struct Placed {
    std::string file;
    std::string record;
};

} // namespace

BuildResult build_issue(const std::vector<Source>& articles, const std::vector<Source>& ansi) {
    BuildResult result;
    // Both vectors are indexed by item number from 1 to kItems, and index 0 is unused.
    std::vector<Placed> placed(kItems + 1);
    std::vector<bool> refused(kItems + 1, false); // its source was refused: no stand-in

    // Each problem is recorded and the source skipped. Articles are taken before ANSI sources, and
    // within each list the first source for an item wins.
    auto take = [&](const Source& source, ItemKind kind) {
        const int n = name_item(source.name);
        if (n < 0) {
            result.errors.push_back(source.name +
                                    ": the name must begin with a two-digit Item number and '-'");
            return;
        }
        // A name that parses but gives 0 or a number past kItems is reported as unknown.
        if (n < 1 || n > kItems) {
            result.errors.push_back(source.name + ": unknown Item number " + std::to_string(n));
            return;
        }
        if (item_kind(n) != kind) {
            result.errors.push_back(
                item_label(n, source.name) + ": the item reads " +
                (!reads_record(item_kind(n))
                     ? std::string("nothing from the data file")
                     : std::string("a record of kind ") + kind_name(item_kind(n))) +
                ", not " + kind_name(kind));
            refused[n] = true;
            return;
        }
        if (!placed[n].file.empty()) {
            result.errors.push_back(item_label(n, source.name) +
                                    ": the item already has a source, " + placed[n].file);
            return;
        }
        const ParsedSource parsed = kind == ItemKind::kArticle
                                        ? parse_article(source.name, source.bytes)
                                        : parse_ansi(source.name, source.bytes);
        for (const std::string& warning : parsed.warnings)
            result.warnings.push_back(item_label(n, "") + ": " + warning);
        if (!parsed.ok) {
            result.errors.push_back(item_label(n, "") + ": " + parsed.error);
            refused[n] = true;
            return;
        }
        placed[n] = {source.name, parsed.record};
    };
    for (const Source& source : articles)
        take(source, ItemKind::kArticle);
    for (const Source& source : ansi)
        take(source, ItemKind::kAnsi);

    for (int n = 1; n <= kItems; ++n) {
        const ItemKind kind = item_kind(n);
        if (!reads_record(kind) || !placed[n].file.empty() || refused[n]) continue;
        // Without its End markers the reader would run on into the next record.
        placed[n].record = kind == ItemKind::kArticle ? "\xFA\xFA\xFA" : "\xFA";
        result.warnings.push_back(item_label(n, "") + ": no source; an empty record stands in");
    }

    // Starting at 1 keeps the image from ever being empty.
    int64_t size = 1;
    for (int n = 1; n <= kItems; ++n) {
        if (!reads_record(item_kind(n))) continue;
        const auto bytes = static_cast<int64_t>(placed[n].record.size());
        const int64_t room = record_room(n);
        // A negative room is not checked. Example: 120 bytes in a room of 100 is reported as "(20
        // over)". Every item is checked before returning, so all errors are listed together.
        if (room >= 0 && bytes > room)
            result.errors.push_back(item_label(n, placed[n].file) + ": record of " +
                                    std::to_string(bytes) + " bytes does not fit its room of " +
                                    std::to_string(room) + " bytes (" +
                                    std::to_string(bytes - room) + " over)");
        // The image reaches the furthest end of any record, and gaps between records stay zero.
        size = std::max(size, record_start(n) + bytes);
    }
    if (!result.errors.empty()) return result;

    result.image.assign(static_cast<size_t>(size), '\0');
    for (int n = 1; n <= kItems; ++n) {
        if (!reads_record(item_kind(n))) continue;
        std::copy(placed[n].record.begin(), placed[n].record.end(),
                  result.image.begin() + record_start(n));
    }
    result.ok = true;
    return result;
}

bool read_sources(const std::string& dir, const std::string& extension,
                  std::vector<Source>& sources, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code code;
    std::vector<fs::path> paths;
    // Iteration stops at the first directory error, which is reported after the loop.
    for (fs::directory_iterator it(dir, code), end; !code && it != end; it.increment(code)) {
        if (it->path().extension() != extension) continue;
        // A link that leads nowhere is no source; one that loops is an error to report.
        std::error_code kind;
        if (it->is_regular_file(kind)) paths.push_back(it->path());
        if (kind) {
            error = it->path().string() + ": " + kind.message();
            return false;
        }
    }
    if (code) {
        error = dir + ": " + code.message();
        return false;
    }
    // Sorting makes the order independent of how the directory lists its entries, so which
    // duplicate wins is decided by name.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        // No record has room for more; a larger source is refused before it is read.
        std::string bytes, reason;
        if (!tool_input::read_input(path.string(), kMaxSource, bytes, reason)) {
            error = path.string() + ": " + reason;
            return false;
        }
        // Only the file name is kept, since name_item reads the item number from it.
        sources.push_back({path.filename().string(), std::move(bytes)});
    }
    return true;
}

} // namespace issue_pack
