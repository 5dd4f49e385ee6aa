// Background of design 5, "Cyan Drift" by Lumen Drift [HALCYON].
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/menu5.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "menu5.inc"
};

} // namespace

void Menu5() {
    paint_picture(PicBuf, kMode80x50);
}
