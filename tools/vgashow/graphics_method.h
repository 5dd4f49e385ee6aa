// How the picture program draws: kitty graphics, sixels, or colour block symbols.
// NOCTURNIX_GRAPHICS names one; unset, the terminal decides by what it says it is.
#pragma once
#include <string>

enum class GraphicsMethod { kKitty, kSixel, kSymbols };

struct GraphicsEnvironment {
    std::string forced;          // NOCTURNIX_GRAPHICS: kitty, sixel, symbols, text or pixels
    std::string term;            // TERM
    std::string term_program;    // TERM_PROGRAM
    std::string kitty_window_id; // KITTY_WINDOW_ID, set inside kitty
};

GraphicsEnvironment read_graphics_environment();

// The method for `env`; false, with `error` naming the variable and its values, when
// NOCTURNIX_GRAPHICS holds a value it does not take.
bool choose_graphics_method(const GraphicsEnvironment& env, GraphicsMethod& method,
                            std::string& error);
