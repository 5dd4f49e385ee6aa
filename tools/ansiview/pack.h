// Art packs: a zip (or any archive libarchive reads) of art files, read into memory
// member by member with every member and the whole bounded, so that a pack of any
// make can neither fill memory nor name a place outside itself.
#pragma once
#include <string>
#include <vector>

namespace ansiview {

// The most art a pack may hold in all: far past any real pack.
constexpr size_t kMaxPackBytes = 256u << 20;

struct PackMember {
    std::string name; // "PACK.zip/path/in/pack"
    std::string bytes;
};

// Whether `path` names a pack: a file whose name ends in .zip, in any case.
bool is_pack(const std::string& path);

// The art files of the pack (by extension, as for folders), in the pack's order. A
// member whose path is absolute or climbs out of the pack, or that is larger than
// kMaxArt, is left out and named in `skipped`. False with `error` for a pack that
// cannot be read, or one that holds more than kMaxPackBytes of art.
bool read_pack(const std::string& path, std::vector<PackMember>& members,
               std::vector<std::string>& skipped, std::string* error);

// Whether a file name has one of the extensions of art files.
bool has_art_extension(const std::string& name);

} // namespace ansiview
