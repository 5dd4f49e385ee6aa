// Building the content data file from the issue's sources, and listing what a built
// file holds.
#pragma once
#include <string>
#include <vector>

namespace issue_pack {

// One source file: its name (for messages and the Item number) and its bytes.
struct Source {
    std::string name;
    std::string bytes;
};

struct BuildResult {
    bool ok = false;
    std::string image; // the data file, when ok
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Places the record of every source one byte after its item's stored offset and fills
// the rest with 0x00. Refuses unknown or misplaced Item numbers, two sources for one
// item, fields the parsers refuse and records larger than their room; an item without
// a source gets an empty record (its End markers only) and a warning.
BuildResult build_issue(const std::vector<Source>& articles, const std::vector<Source>& ansi);

// A table of every item that reads the data file: number, place, offset, kind, title,
// author, rows, size, room and whether the record fits.
std::string list_issue(const std::string& image);

// Whether `image` looks like the content data file at all: not empty, and in the
// larger part of the records that start in it, the byte before the record (the
// previous record's last End marker, or the 0x00 filling a gap) is 0x00, 0xFA or
// 0xFF. A picture or a text fails this; a damaged issue still passes and is listed.
// False with `why` set otherwise.
bool looks_like_issue(const std::string& image, std::string& why);

// Reads the files of `dir` whose names end in `extension` (".txt"), in name order.
// Returns false with `error` set when the folder cannot be read.
bool read_sources(const std::string& dir, const std::string& extension,
                  std::vector<Source>& sources, std::string& error);

} // namespace issue_pack
