// The items of the issue as the packer sees them: which of them read the content data
// file, what kind of record they read, and how much room their compiled offsets leave.
#pragma once
#include <cstdint>
#include <string>

namespace issue_pack {

constexpr int kItems = 76;

enum class Kind { kNone, kArticle, kAnsi };

// Kind of record Item number n (1-based) reads; None for items that read nothing
// (the picture item, the design switches) and for numbers outside the catalogue.
Kind item_kind(int n);
const char* kind_name(Kind kind);

// Section and item (1-based) of Item number n; false when n is outside the catalogue.
bool item_place(int n, int& section, int& item);

// "Poems1 / The Sysop Sleeps": the toolbar and item captions of Item number n.
std::string item_caption(int n);

// The Item number a source file's name starts with ("07-name.ans"), or -1 without one.
int name_item(const std::string& name);

// First byte of the record of Item number n: one after its stored offset.
int64_t record_start(int n);

// Bytes from the record's first byte up to and including the next stored offset in
// file order, the most the record (End markers included) may take; -1 for the record
// that lies last in the file, which has no limit.
int64_t record_room(int n);

} // namespace issue_pack
