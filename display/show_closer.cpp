// The closing screen: logo, thanks and the headquarters board.
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/showcloser.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "showcloser.inc"
};

} // namespace

void ShowCloser() {
    paint_picture(PicBuf, kMode80x25);
}
