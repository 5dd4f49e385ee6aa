// Background of design 8, "Silver Screen" by Tidewhisper [NOCTURNIX].
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/menu8.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "menu8.inc"
};

} // namespace

void Menu8() {
    paint_picture(PicBuf, kMode80x50);
}
