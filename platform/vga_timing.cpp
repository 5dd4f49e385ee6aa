/*
 * Scans each cell's attribute byte for bit 7, the blink bit, stopping at the first set.
 */
#include "platform/vga_timing.h"

#include "platform/machine.h"

namespace dos {

bool has_blinking_cells(const uint8_t* vram, int rows) {
    for (int i = 0; i < rows * kCols; ++i) {
        if (vram[i * 2 + 1] & 0x80) return true;
    }
    return false;
}

} // namespace dos
