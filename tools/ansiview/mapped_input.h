// A file's bytes without a copy: a regular file is mapped; a pipe or a device is read,
// up to the bound (endless input such as /dev/zero is refused).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/input/read_input.h"

namespace ansiview {

// The largest ANSI art packs run to a few megabytes; more is no piece of art.
constexpr size_t kMaxArt = 16 * tool_input::kMiB;

class MappedInput {
  public:
    MappedInput() = default;
    MappedInput(const MappedInput&) = delete;
    MappedInput& operator=(const MappedInput&) = delete;
    ~MappedInput() { release(); }

    // False with "cannot open PATH: why" in `error`: missing, a folder, larger than
    // kMaxArt.
    bool open(const std::string& path, std::string* error);

    std::string_view bytes() const;

    // Gives the bytes back once the piece is drawn: the picture is written from the
    // cells, and a tall piece's input is as large as a third of them.
    void release();

  private:
    bool map(int fd, const std::string& path, uint64_t size, std::string* error);

    void* map_ = nullptr;
    size_t size_ = 0;
    std::string read_;
};

} // namespace ansiview
