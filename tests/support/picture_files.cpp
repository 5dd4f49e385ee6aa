/*
 * Reads test pictures back as packed RGB: a PNG through libpng's simplified API, and a GIF through
 * giflib with every frame drawn onto one persistent canvas, the way a viewer shows it. For each
 * GIF frame it records the delay, the stored rectangle and a hash of the whole canvas. It copies
 * the canvas into the frame only when the caller keeps all pictures or the frame is the first or
 * the last. Frames that would need the canvas restored are refused, so no earlier state has to be
 * kept.
 */
#include "tests/support/picture_files.h"

#include <gif_lib.h>
#include <png.h>

#include <cstring>

namespace testpic {

// Counts RGB triples with any non-zero channel; a trailing partial triple is skipped by the `i + 2
// <` test, so 7 bytes count as at most 2 pixels.
int64_t Picture::lit_pixels() const {
    int64_t lit = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
    return lit;
}

namespace {

// 64-bit FNV-1a: each byte is XORed in, then multiplied by the prime. Two frames hash equal when
// their canvases are byte-identical.
uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

} // namespace

// Sums every frame's delay; three frames of 10 cs give 30 cs, that is 0.3 s.
int64_t Animation::length_cs() const {
    int64_t total = 0;
    for (const Frame& f : frames)
        total += f.delay_cs;
    return total;
}

bool read_png(const std::string& path, Picture& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which sizes the buffer from it: 3 bytes a
    // pixel, whatever the file stores.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// `out` is reset only after the whole file is slurped, so a file that cannot be opened or read
// leaves `out` as it was.
bool read_gif(const std::string& path, Animation& out, std::string& error, bool all_pictures) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) {
        error = path + ": cannot open";
        return false;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        error = path + ": not a readable GIF";
        DGifCloseFile(gif, &err);
        return false;
    }
    out = Animation{};
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    // giflib keeps the extensions before the first image with that image.
    if (gif->ImageCount > 0) {
        const SavedImage& first = gif->SavedImages[0];
        for (int i = 0; i < first.ExtensionBlockCount; ++i) {
            const ExtensionBlock& b = first.ExtensionBlocks[i];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
                out.loops = true;
        }
    }
    // Starts black and is never cleared between frames: each frame is drawn over the previous
    // result.
    Picture canvas{out.width, out.height,
                   std::vector<uint8_t>(static_cast<size_t>(out.width * out.height * 3), 0)};
    bool ok = true;
    for (int f = 0; f < gif->ImageCount && ok; ++f) {
        const SavedImage& img = gif->SavedImages[f];
        const GifImageDesc& d = img.ImageDesc;
        // A frame's own colour table wins over the global one; with neither, the frame is refused
        // below.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, f, &gcb);
        // The frame must lie inside the logical screen: with width 80, Left 70 and Width 20 reach
        // 90 > 80 and are refused.
        if (!map || d.Left < 0 || d.Top < 0 || d.Left + d.Width > out.width ||
            d.Top + d.Height > out.height) {
            error = path + ": frame " + std::to_string(f) + " lies outside the picture";
            ok = false;
            break;
        }
        if (gcb.DisposalMode != DISPOSE_DO_NOT && gcb.DisposalMode != DISPOSAL_UNSPECIFIED) {
            error = path + ": frame " + std::to_string(f) + " disposes of itself";
            ok = false;
            break;
        }
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = img.RasterBits[y * d.Width + x];
                // A transparent index leaves the pixel from earlier frames, which is how frames
                // compose.
                if (index == gcb.TransparentColor) continue;
                if (index >= map->ColorCount) {
                    error = path + ": colour outside the table";
                    ok = false;
                    break;
                }
                uint8_t* p =
                    &canvas.rgb[static_cast<size_t>(((d.Top + y) * out.width + d.Left + x) * 3)];
                p[0] = map->Colors[index].Red;
                p[1] = map->Colors[index].Green;
                p[2] = map->Colors[index].Blue;
            }
        }
        // The hash is taken from the full canvas, even when the picture itself is dropped to save
        // memory.
        const bool keep = all_pictures || f == 0 || f == gif->ImageCount - 1;
        out.frames.push_back({keep ? canvas : Picture{}, gcb.DelayTime, d.Left, d.Top, d.Width,
                              d.Height, fnv1a(canvas.rgb)});
    }
    DGifCloseFile(gif, &err);
    return ok;
}

} // namespace testpic
