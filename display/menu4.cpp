// Background of design 4, "Violet Hours" by Mothwing [FLUX].
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/menu4.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "menu4.inc"
};

} // namespace

void Menu4() {
    paint_picture(PicBuf, kMode80x50);
}
