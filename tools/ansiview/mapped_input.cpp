/*
 * Gives the tool a file's bytes. open uses fstat to pick a path: a regular file is mapped
 * read-only, while a pipe or device is read into read_ up to kMaxArt. bytes returns whichever of
 * the two holds data, and release frees both.
 */
#include "tools/ansiview/mapped_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ansiview {
namespace {

bool fail(const std::string& path, const std::string& why, std::string* error) {
    *error = "cannot open " + path + ": " + why;
    return false;
}

} // namespace

bool MappedInput::open(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(path, std::strerror(errno), error);
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (!ok) {
        ok = fail(path, std::strerror(errno), error);
    } else if (S_ISDIR(st.st_mode)) {
        ok = fail(path, "is a folder", error);
    } else if (S_ISREG(st.st_mode)) {
        ok = map(fd, path, static_cast<uint64_t>(st.st_size), error);
    } else {
        std::string why;
        // fail runs only when read_input fails, and it turns `why` into the error.
        ok = tool_input::read_input(path, kMaxArt, read_, why) || fail(path, why, error);
    }
    ::close(fd);
    return ok;
}

std::string_view MappedInput::bytes() const {
    if (map_ != nullptr) return {static_cast<const char*>(map_), size_};
    return read_;
}

void MappedInput::release() {
    if (map_ != nullptr) munmap(map_, size_);
    map_ = nullptr;
    size_ = 0;
    // Swapping with an empty string frees read_'s storage, which clear would keep.
    std::string().swap(read_);
}

bool MappedInput::map(int fd, const std::string& path, uint64_t size, std::string* error) {
    if (size > kMaxArt) return fail(path, "larger than " + tool_input::size_text(kMaxArt), error);
    // A zero-length mmap fails, so an empty file is left unmapped and bytes returns the empty
    // read_.
    if (size == 0) return true;
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return fail(path, std::strerror(errno), error);
    map_ = p;
    size_ = size;
    return true;
}

} // namespace ansiview
