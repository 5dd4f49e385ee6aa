// Writing the built data file without harming what `--out` names: only a regular file
// (or a symbolic link to one) is ever replaced, and only by a complete new file.
#pragma once
#include <string>

namespace issue_pack {

// Where a build for `out` may write: `out` itself when it does not exist or is a
// regular file; the file a symbolic link points to (written through, the link stays).
// False with `error` for anything else: a folder, a device, a pipe, a socket, a link
// to one of these or to nothing.
bool output_target(const std::string& out, std::string& target, std::string& error);

// Replaces `target` with `bytes`: written to a new temporary file of a unique name in
// the same folder, then renamed over it, so that readers see the old file or the new
// one, never half of it. An existing file's permission bits are kept. On failure the
// temporary file is removed and nothing else is touched.
bool write_output(const std::string& target, const std::string& bytes, std::string& error);

} // namespace issue_pack
