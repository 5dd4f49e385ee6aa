// Background of design 7, "Green Phosphor" by Quillfire [UMBRA].
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/menu7.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "menu7.inc"
};

} // namespace

void Menu7() {
    paint_picture(PicBuf, kMode80x50);
}
