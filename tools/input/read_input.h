// Reading the file a tool is pointed at, whole, with a size limit: endless input
// (/dev/zero) or an enormous file ends in a clear refusal, never in exhausted memory.
#pragma once
#include <cstddef>
#include <string>

namespace tool_input {

constexpr size_t kMiB = 1024 * 1024;

// Reads all of `path` (a regular file, a pipe or a device) into `data` when it holds
// at most `max_bytes`. False with `error` set otherwise: the system's reason ("No
// such file or directory"), "is a folder", or "larger than 16 MiB". The file is
// opened close-on-exec.
bool read_input(const std::string& path, size_t max_bytes, std::string& data, std::string& error);

// "16 MiB", "900 KiB" or "512 bytes".
std::string size_text(size_t bytes);

} // namespace tool_input
