// Background of design 1, "Midnight Circuit" by Vexkirra [UMBRA].
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/menu1.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "menu1.inc"
};

} // namespace

void Menu1() {
    paint_picture(PicBuf, kMode80x50);
}
