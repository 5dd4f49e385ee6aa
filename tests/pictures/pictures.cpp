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

const Entry kAll[11] = {
    {"Menu1", kMenu1, Menu1, 64, 50, 1, 23},
    {"Menu2", kMenu2, Menu2, 64, 50, 1, 23},
    {"Menu3", kMenu3, Menu3, 64, 50, 1, 23},
    {"Menu4", kMenu4, Menu4, 64, 50, 1, 23},
    {"Menu5", kMenu5, Menu5, 64, 50, 1, 23},
    {"Menu6", kMenu6, Menu6, 64, 50, 1, 23},
    {"Menu7", kMenu7, Menu7, 64, 50, 2, 21},
    {"Menu8", kMenu8, Menu8, 64, 50, 2, 22},
    {"OpenMenu", kOpenMenu, OpenMenu, 64, 50, 3, 22},
    {"ShowReader", kShowReader, ShowReader, 3, 25, 1, 23},
    {"ShowCloser", kShowCloser, ShowCloser, 3, 25, 1, 22},
};

} // namespace picture_tables
