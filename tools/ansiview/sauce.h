// SAUCE, the record of title, author and hints that art files carry at their end
// (128 bytes starting "SAUCE", after an optional comment block and a 0x1A end-of-file
// mark). Here only where the art ends; the record is metadata, not art.
#pragma once
#include <cstddef>
#include <string_view>

namespace ansiview {

constexpr size_t kSauceSize = 128;

// The bytes to draw: without a trailing SAUCE record, and from the 0x1A end-of-file
// mark before it on (which takes a comment block with it).
size_t art_length(std::string_view data);

} // namespace ansiview
