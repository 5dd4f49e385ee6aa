#include "tools/issue-pack/output.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace issue_pack {
namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool output_target(const std::string& out, std::string& target, std::string& error) {
    struct stat st {};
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
    if (realpath(out.c_str(), resolved) == nullptr) {
        error = out + ": " + std::strerror(errno);
        return false;
    }
    target = resolved;
    return true;
}

bool write_output(const std::string& target, const std::string& bytes, std::string& error) {
    mode_t mode = 0;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder_of(target) + "/." + name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = folder_of(target) + ": cannot create a file there: " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size();
    if (!ok) error = temporary + ": cannot be written: " + std::strerror(errno);
    if (ok && fchmod(fd, mode) != 0) {
        error = temporary + ": " + std::strerror(errno);
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = temporary + ": cannot be written: " + std::strerror(errno);
        ok = false;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        error = target + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    return ok;
}

} // namespace issue_pack
