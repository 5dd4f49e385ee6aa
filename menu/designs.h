// The menu designs: the start-up chooser, and the switches GoMenu1, GoMenu2, ... that
// make a design current (also the actions of the MENUS section's items). The designs
// are made at build time from menu/designs.txt, the one table of them.
#pragma once
#include <cstdint>

#include "display/pictures.h"

void OpenSelect();

// What a design switch stores, in this order.
struct DesignSettings {
    int16_t centerx, centery, tblocy, tbnormf, tbhighf, tbnormb, tbhighb, selnorm, selhighf;
};

// Stores design n's settings and makes it current; repaints at once once the main
// menu is up.
void go_menu(int n);

// kDesignCount; by design, n at index n - 1: kDesignSettings, kDesignLines (the
// chooser's lines, 46 characters each, for columns 18 to 63), kDesignSwitches
// (GoMenu<n>, defined here) and kDesignPictures (the background routine Menu<n>).
#include "menu/design_table.inc"
