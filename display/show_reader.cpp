// The article viewer's frame: header labels and the key legend.
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/showreader.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "showreader.inc"
};

} // namespace

void ShowReader() {
    paint_picture(PicBuf, kMode80x25);
}
