// The full-screen pictures: Menu1, Menu2, ... (one for each menu design), OpenMenu,
// ShowReader and ShowCloser. Each switches to its text mode, clears the screen and
// copies its picture into video memory. Declared from the picture list the build makes
// (display/pictures.cmake).
#pragma once

#define PICTURE(routine, name, rows, first_art_row, last_art_row, kind) void routine();
#include "picture_list.inc"
#undef PICTURE
