// Background of the design chooser, framing its heading on row 22.
#include "display/pictures.h"
#include "display/pictures_paint.h"

namespace {

// Compiled at build time from content/pictures/openmenu.pic.
constexpr uint16_t PicBuf[kPictureCells] = {
#include "openmenu.inc"
};

} // namespace

void OpenMenu() {
    paint_picture(PicBuf, kMode80x50);
}
