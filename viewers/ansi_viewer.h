// The ANSI art viewer: plays an art record through standard output, then a pulsing
// prompt, then back to the main menu.
#pragma once
#include <cstdint>

void ShowAAscii();
int16_t ShowAscii();
