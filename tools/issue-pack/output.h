// What `--out` may name: only a regular file (or a symbolic link to one) is ever
// replaced, and only by a complete new file (tool_output::write_file).
#pragma once
#include <string>

namespace issue_pack {

// Where a build for `out` may write: `out` itself when it does not exist or is a
// regular file; the file a symbolic link points to (written through, the link stays).
// False with `error` for anything else: a folder, a device, a pipe, a socket, a link
// to one of these or to nothing.
bool output_target(const std::string& out, std::string& target, std::string& error);

} // namespace issue_pack
