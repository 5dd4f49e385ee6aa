// Background of design 2, "Deep Water" by Ophidia [UMBRA].
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/menu2.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "menu2.inc"
};

} // namespace

void Menu2() {
    paint_picture(PicBuf, kMode80x50);
}
