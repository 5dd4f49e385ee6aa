// The items of the issue as the packer sees them, from the reader's catalogue
// (program/catalogue.h): which of them read a record, of what kind, at what place.
#pragma once
#include <cstdint>
#include <string>

#include "program/catalogue.h"

namespace issue_pack {

// "article", "ansi", "picture" or "design", as the catalogue table names the kinds.
const char* kind_name(ItemKind kind);

// "Poems1 / The Sysop Sleeps": the toolbar and item captions of Item number n.
std::string item_caption(int n);

// The Item number a source file's name starts with ("07-name.ans"), or -1 without one.
int name_item(const std::string& name);

// First byte of the record of Item number n: one after its stored offset.
int64_t record_start(int n);

} // namespace issue_pack
