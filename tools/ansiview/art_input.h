// The bytes of an art file, read whole: a regular file, a pipe or a device, up to the
// bound (endless input such as /dev/zero is refused). Read, never mapped: a mapped file
// that another program shortens while it plays would end ansiview with SIGBUS.
#pragma once
#include <cstddef>
#include <string>

#include "tools/input/read_input.h"

namespace ansiview {

// The largest ANSI art packs run to a few megabytes; more is no piece of art.
constexpr size_t kMaxArt = 16 * tool_input::kMiB;

// False with "cannot open PATH: why" in `error`: missing, a folder, larger than kMaxArt.
bool read_art(const std::string& path, std::string& art, std::string* error);

// False with "OUT is the input file" in `error` when `out` names the file `input` names
// (the same device and inode, through links or not): it would be replaced by a picture.
bool output_apart(const std::string& input, const std::string& out, std::string* error);

} // namespace ansiview
