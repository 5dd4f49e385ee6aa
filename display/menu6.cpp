// Background of design 6, "Greyscale Rhapsody" by Saltmarrow [HALCYON].
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/menu6.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "menu6.inc"
};

} // namespace

void Menu6() {
    paint_picture(PicBuf, kMode80x50);
}
