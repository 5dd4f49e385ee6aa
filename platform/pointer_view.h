// What hosts need from the mouse driver model to draw the text-mode pointer. The
// pointer is never written into video memory; a host draws it over the cell it
// presents.
#pragma once
#include <cstdint>

namespace dos {

// True when the pointer should be drawn: a driver is installed, the hide counter
// stands at visible (0) and the position lies on the screen of the current mode.
bool pointer_visible();

// The pointer's text cell, 0-based (driver position divided by 8).
int pointer_column();
int pointer_row();

// How the cell under the pointer is shown: same character, colours inverted, the
// way DOS mouse drivers drew their default text pointer. `cell` is attribute << 8 |
// character.
uint16_t pointer_cell_view(uint16_t cell);

} // namespace dos
