// The eight menu designs: the start-up chooser and the switches that make a design
// current (also the actions of the MENUS section's items).
#pragma once

void OpenSelect();
void GoMenu1();
void GoMenu2();
void GoMenu3();
void GoMenu4();
void GoMenu5();
void GoMenu6();
void GoMenu7();
void GoMenu8();

constexpr int kDesignCount = 8;

// The design switches in order: design n's at index n - 1.
inline constexpr void (*kDesignSwitches[kDesignCount])() = {GoMenu1, GoMenu2, GoMenu3, GoMenu4,
                                                            GoMenu5, GoMenu6, GoMenu7, GoMenu8};

// The chooser's eight lines, each 46 characters (columns 18 to 63).
extern const char* const kDesignLines[kDesignCount];
