// A frame like dense ANSI art, for the renderer's tests and benchmark: every cell
// drawn with shades, blocks and letters, the colours changing every few cells.
#pragma once
#include <cstdint>
#include <random>

#include "hosts/terminal/renderer.h"

namespace term_test {

inline term::Frame dense_art(unsigned seed) {
    static constexpr uint8_t kChars[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD,
                                         0xDE, 0xC4, 0xCD, 'o',  'X',  '.',  ' '};
    std::mt19937 rng(seed);
    term::Frame f;
    f.rows = 50;
    uint16_t attr = 0x07;
    int run = 0;
    for (int i = 0; i < 50 * term::kFrameCols; ++i) {
        if (run-- == 0) {
            attr = static_cast<uint16_t>(rng() % 128);
            run = static_cast<int>(rng() % 8);
        }
        f.cells[static_cast<size_t>(i)] =
            static_cast<uint16_t>(attr << 8 | kChars[rng() % sizeof kChars]);
    }
    return f;
}

} // namespace term_test
