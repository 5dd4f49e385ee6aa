/*
 * Decides, before a build, which path --out lets the packer replace: lstat looks at the name
 * itself, and stat and realpath look through a symbolic link.
 */
#include "tools/issue-pack/output.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace issue_pack {
namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

} // namespace

bool output_target(const std::string& out, std::string& target, std::string& error) {
    struct stat st {};
    // lstat does not follow links, so a link is seen as a link here; a name that does not exist is
    // allowed and becomes a new file.
    if (lstat(out.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = out + ": " + std::strerror(errno);
            return false;
        }
        target = out;
        return true;
    }
    if (S_ISREG(st.st_mode)) {
        target = out;
        return true;
    }
    if (!S_ISLNK(st.st_mode)) {
        error = out + ": is " + kind_of(st.st_mode) + "; --out must name a regular file";
        return false;
    }
    if (stat(out.c_str(), &st) != 0) {
        error = out + ": a symbolic link to nothing (" + std::strerror(errno) +
                "); --out must name a regular file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = out + ": a symbolic link to " + kind_of(st.st_mode) +
                "; --out must name a regular file";
        return false;
    }
    char resolved[PATH_MAX];
    // The resolved path is returned instead of the link, so writing it replaces the linked file
    // while the link stays.
    if (realpath(out.c_str(), resolved) == nullptr) {
        error = out + ": " + std::strerror(errno);
        return false;
    }
    target = resolved;
    return true;
}

} // namespace issue_pack
