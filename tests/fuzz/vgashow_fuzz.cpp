// The picture program's GIF reader on any whole file: it loads a picture no larger than
// the largest the issue shows, whose pixel buffer fits it, or refuses with a reason
// naming the file. Run with a memory limit, an image it decodes before checking its
// size (a memory bomb) is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_check.h"
#include "tools/vgashow/gif_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("picture", 0);
    FUZZ_REQUIRE(fd >= 0);
    FUZZ_REQUIRE(write(fd, data, size) == static_cast<ssize_t>(size));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    RgbaPicture picture;
    std::string error;
    if (load_gif(path, &picture, &error)) {
        FUZZ_REQUIRE(picture.width >= 1 && picture.width <= kMaxGifWidth);
        FUZZ_REQUIRE(picture.height >= 1 && picture.height <= kMaxGifHeight);
        FUZZ_REQUIRE(picture.rgba.size() ==
                     static_cast<size_t>(picture.width) * picture.height * 4);
    } else {
        FUZZ_REQUIRE(error.find(path) != std::string::npos);
    }
    close(fd);
    return 0;
}
