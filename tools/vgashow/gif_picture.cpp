#include "tools/vgashow/gif_picture.h"

#include <gif_lib.h>

namespace {

// giflib has no text for some codes (an empty file gives one): never a null pointer.
const char* Reason(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown error";
}

} // namespace

bool LoadGif(const std::string& path, RgbaPicture* out, std::string* error) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) {
        *error = std::string("cannot open ") + path + ": " + Reason(err);
        return false;
    }
    bool ok = false;
    if (DGifSlurp(gif) != GIF_OK) {
        *error = path + " is not a readable GIF picture: " + Reason(gif->Error);
    } else if (gif->ImageCount < 1 || gif->SWidth <= 0 || gif->SHeight <= 0 || gif->SWidth > 4096 ||
               gif->SHeight > 4096) {
        *error = path + " holds no picture of a usable size";
    } else {
        const SavedImage& img = gif->SavedImages[0];
        const ColorMapObject* map =
            img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        if (!map) {
            *error = path + " has no colour table";
        } else {
            out->width = gif->SWidth;
            out->height = gif->SHeight;
            out->rgba.assign(static_cast<size_t>(out->width) * out->height * 4, 0);
            const GifImageDesc& d = img.ImageDesc;
            for (int y = 0; y < d.Height; ++y) {
                for (int x = 0; x < d.Width; ++x) {
                    const int px = d.Left + x, py = d.Top + y;
                    if (px < 0 || py < 0 || px >= out->width || py >= out->height) continue;
                    const int index = img.RasterBits[static_cast<size_t>(y) * d.Width + x];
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
    return ok;
}
