/*
 * Reads one file wholly into memory under a byte limit, checking the size twice. Before reading,
 * it checks the size that fstat reports for a regular file. While reading, it checks the bytes
 * actually read, which covers pipes and devices that report no size. On any failure the data is
 * cleared and `error` holds a short reason.
 */
#include "tools/input/read_input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tool_input {

// The largest unit that divides the size exactly is used: 2048 gives "2 KiB", but 1536 gives "1536
// bytes".
std::string size_text(size_t bytes) {
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool read_input(const std::string& path, size_t max_bytes, std::string& data, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const std::string too_large = "larger than " + size_text(max_bytes) + ", the most accepted";
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (!ok) {
        error = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = "is a folder, not a file";
        ok = false;
    } else if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > max_bytes) {
        // Refused before any byte is read: a sparse file may claim terabytes.
        error = too_large;
        ok = false;
    }
    // Devices and pipes tell no size: read one byte past the limit to know.
    data.clear();
    // The one extra byte leaves room for the final read that finds the end.
    if (ok && S_ISREG(st.st_mode)) data.reserve(static_cast<size_t>(st.st_size) + 1);
    char buf[65536];
    while (ok) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (data.size() + static_cast<size_t>(n) > max_bytes) {
            error = too_large;
            ok = false;
        } else {
            data.append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    if (!ok) data.clear();
    return ok;
}

} // namespace tool_input
