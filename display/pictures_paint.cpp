/*
 * Shared painter for the pictures: any mode but kMode80x50 copies only the picture's first 25
 * rows, 2000 of its 4000 cells.
 */
#include "display/pictures_paint.h"

#include "platform/dos.h"

void paint_picture(const uint16_t* picture, int mode) {
    const uint16_t* cell = picture;
    dos::textmode(mode);
    dos::clrscr();
    const int shown_rows = mode == kMode80x50 ? kPictureRows : 25;
    for (int offset = 0; offset < shown_rows * kPictureCols; ++offset)
        dos::poke_cell(offset, *cell++);
}
