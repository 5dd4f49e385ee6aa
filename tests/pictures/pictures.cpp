#include "tests/pictures/pictures.h"

namespace picture_tables {

namespace {

// The tables exactly as the picture routines hold them.
const Table kMenu1 = {
#include "menu1.inc"
};
const Table kMenu2 = {
#include "menu2.inc"
};
const Table kMenu3 = {
#include "menu3.inc"
};
const Table kMenu4 = {
#include "menu4.inc"
};
const Table kMenu5 = {
#include "menu5.inc"
};
const Table kMenu6 = {
#include "menu6.inc"
};
const Table kMenu7 = {
#include "menu7.inc"
};
const Table kMenu8 = {
#include "menu8.inc"
};
const Table kOpenMenu = {
#include "openmenu.inc"
};
const Table kShowReader = {
#include "showreader.inc"
};
const Table kShowCloser = {
#include "showcloser.inc"
};

} // namespace

static_assert(kCount == 11, "the eleven full-screen pictures");

// The text mode follows from the rows shown: 64 is 80x50, 3 is 80x25.
const Entry kAll[kCount] = {
#define PICTURE(routine, name, rows, first, last, kind)                                            \
    {#routine, k##routine, routine, (rows) == 50 ? 64 : 3, rows, first, last},
#include "picture_list.inc"
#undef PICTURE
};

} // namespace picture_tables
