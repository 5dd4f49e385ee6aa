// Background of design 3, "Blue Cathedral" by Cobaltine [FLUX].
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/menu3.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "menu3.inc"
};

} // namespace

void Menu3() {
    paint_picture(PicBuf, kMode80x50);
}
