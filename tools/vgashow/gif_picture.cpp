#include "tools/vgashow/gif_picture.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string size_text(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Why giflib gave up, in words: a file that ends early is the common case.
std::string reason(int code) {
    if (code == D_GIF_ERR_READ_FAILED || code == D_GIF_ERR_EOF_TOO_SOON) return "cut short";
    const char* text = GifErrorString(code);
    return std::string("damaged (") + (text ? text : "error " + std::to_string(code)) + ")";
}

// The most a file is read for its first picture: far more than any 320x200 picture
// takes (each of its 64,000 pixels a 12-bit code is 96 KB), so a file of nothing but
// the decoder's clear codes costs little.
constexpr size_t kMaxGifBytes = 1 << 20;

// Opens `path` and checks it can hold a GIF at all; the descriptor, or -1 with `error`.
// A named pipe or a device is refused without waiting for a writer.
int open_gif(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    char signature[6] = {};
    ssize_t got = -1;
    if (fstat(fd, &st) != 0) {
        *error = path + ": " + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        *error = path + ": a folder, not a picture";
    } else if (!S_ISREG(st.st_mode)) {
        *error = path + ": not a regular file";
    } else if (st.st_size == 0) {
        *error = path + ": an empty file";
    } else if ((got = read(fd, signature, sizeof signature)) < 0) {
        *error = path + ": " + std::strerror(errno);
    } else if (got < 6 || (std::memcmp(signature, "GIF87a", 6) != 0 &&
                           std::memcmp(signature, "GIF89a", 6) != 0)) {
        *error = path + ": not a GIF picture";
    } else if (lseek(fd, 0, SEEK_SET) != 0) {
        *error = path + ": " + std::strerror(errno);
    } else {
        return fd;
    }
    close(fd);
    return -1;
}

// Decodes the image whose descriptor was just read into `indices` (width x height,
// rows in picture order).
bool read_pixels(GifFileType* gif, std::vector<GifPixelType>& indices) {
    const GifImageDesc& d = gif->Image;
    indices.assign(static_cast<size_t>(d.Width) * d.Height, 0);
    auto row = [&](int y) { return &indices[static_cast<size_t>(y) * d.Width]; };
    if (!d.Interlace) {
        for (int y = 0; y < d.Height; ++y)
            if (DGifGetLine(gif, row(y), d.Width) != GIF_OK) return false;
        return true;
    }
    // Interlaced: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < d.Height; y += kStep[pass])
            if (DGifGetLine(gif, row(y), d.Width) != GIF_OK) return false;
    return true;
}

// The file as the decoder reads it, kMaxGifBytes at most.
struct Source {
    int fd = -1;
    size_t taken = 0;
    bool too_long = false;
    bool cut = false; // the file ended before what the decoder asked for
};

int read_source(GifFileType* gif, GifByteType* bytes, int size) {
    auto* source = static_cast<Source*>(gif->UserData);
    const auto wanted = static_cast<size_t>(size > 0 ? size : 0);
    if (source->taken + wanted > kMaxGifBytes) {
        source->too_long = true;
        return 0;
    }
    size_t done = 0;
    while (done < wanted) {
        const ssize_t n = read(source->fd, bytes + done, wanted - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    source->taken += done;
    if (done < wanted) source->cut = true;
    return static_cast<int>(done);
}

// Skips an extension block and its sub-blocks.
bool skip_extension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    return true;
}

} // namespace

bool load_gif(const std::string& path, RgbaPicture* out, std::string* error) {
    Source source;
    source.fd = open_gif(path, error);
    if (source.fd < 0) return false;
    int err = 0;
    GifFileType* gif = DGifOpen(&source, read_source, &err);
    if (!gif) {
        // A screen descriptor that cannot be read leaves no code: the file ends in it.
        *error = path + ": " + (source.cut ? "cut short" : reason(err));
        close(source.fd);
        return false;
    }
    const auto why = [&] {
        return source.too_long ? "more than 1 MiB before its first picture ends, more than a " +
                                     size_text(kMaxGifWidth, kMaxGifHeight) + " picture takes"
               : source.cut ? "cut short"
                            : reason(gif->Error);
    };
    const std::string limit = size_text(kMaxGifWidth, kMaxGifHeight);
    bool ok = false;
    bool done = false;
    std::vector<GifPixelType> indices;
    if (gif->SWidth < 1 || gif->SHeight < 1) {
        *error = path + ": a screen of " + size_text(gif->SWidth, gif->SHeight) + " pixels";
        done = true;
    } else if (gif->SWidth > kMaxGifWidth || gif->SHeight > kMaxGifHeight) {
        *error = path + ": a screen of " + size_text(gif->SWidth, gif->SHeight) +
                 " pixels, larger than " + limit + ", the largest picture shown";
        done = true;
    }
    while (!done) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK) {
            *error = path + ": " + why();
            break;
        }
        if (type == TERMINATE_RECORD_TYPE) {
            *error = path + ": holds no picture";
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            if (!skip_extension(gif)) {
                *error = path + ": " + why();
                break;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        // The first image is the picture: checked, decoded, and nothing more is read.
        done = true;
        if (DGifGetImageDesc(gif) != GIF_OK) {
            *error = path + ": " + why();
            break;
        }
        const GifImageDesc& d = gif->Image;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (d.Width < 1 || d.Height < 1 || d.Width > gif->SWidth || d.Height > gif->SHeight) {
            *error = path + ": an image of " + size_text(d.Width, d.Height) +
                     " pixels does not fit its screen of " + size_text(gif->SWidth, gif->SHeight);
        } else if (!map) {
            *error = path + ": has no colour table";
        } else if (!read_pixels(gif, indices)) {
            *error = path + ": " + why();
        } else {
            out->width = gif->SWidth;
            out->height = gif->SHeight;
            out->rgba.assign(static_cast<size_t>(out->width) * out->height * 4, 0);
            for (int y = 0; y < d.Height; ++y) {
                for (int x = 0; x < d.Width; ++x) {
                    const int px = d.Left + x, py = d.Top + y;
                    if (px < 0 || py < 0 || px >= out->width || py >= out->height) continue;
                    const int index = indices[static_cast<size_t>(y) * d.Width + x];
                    if (index >= map->ColorCount) continue;
                    const GifColorType c = map->Colors[index];
                    uint8_t* p = &out->rgba[(static_cast<size_t>(py) * out->width + px) * 4];
                    p[0] = c.Red;
                    p[1] = c.Green;
                    p[2] = c.Blue;
                    p[3] = 255;
                }
            }
            ok = true;
        }
    }
    DGifCloseFile(gif, &err);
    close(source.fd);
    return ok;
}
