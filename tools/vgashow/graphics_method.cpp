/*
 * Chooses how pictures are drawn in the terminal. read_graphics_environment collects four
 * environment variables, and choose_graphics_method turns them into a method. A value in
 * NOCTURNIX_GRAPHICS wins; otherwise the terminal is recognised by name.
 */
#include "tools/vgashow/graphics_method.h"

#include <optional>

#include "hosts/terminal/environment.h"

GraphicsEnvironment read_graphics_environment() {
    return {term::environment_value("NOCTURNIX_GRAPHICS"), term::environment_value("TERM"),
            term::environment_value("TERM_PROGRAM"), term::environment_value("KITTY_WINDOW_ID")};
}

bool choose_graphics_method(const GraphicsEnvironment& env, GraphicsMethod& method,
                            std::string& error) {
    // The reader's words too: pixels leaves the choice to the terminal, text is symbols.
    std::optional<GraphicsMethod> forced;
    // The word "pixels" bypasses the table, so forced stays empty and detection below decides. If
    // term::choose returns false, that failure is passed up with error as choose left it.
    if (env.forced != "pixels" &&
        !term::choose<GraphicsMethod>("NOCTURNIX_GRAPHICS", env.forced,
                                      {{"pixels", GraphicsMethod::kSymbols}, // not reached
                                       {"kitty", GraphicsMethod::kKitty},
                                       {"sixel", GraphicsMethod::kSixel},
                                       {"text", GraphicsMethod::kSymbols},
                                       {"symbols", GraphicsMethod::kSymbols}},
                                      forced, error))
        return false;
    const auto has = [](const std::string& text, const char* part) {
        return text.find(part) != std::string::npos;
    };
    // Kitty is recognised by its window id or by "kitty" inside TERM, so TERM=xterm-kitty gives
    // kKitty. Sixel is recognised by TERM_PROGRAM WezTerm or mlterm, or by foot or mlterm inside
    // TERM. Any other terminal gets symbols.
    if (forced)
        method = *forced;
    else if (!env.kitty_window_id.empty() || has(env.term, "kitty"))
        method = GraphicsMethod::kKitty;
    else if (env.term_program == "WezTerm" || env.term_program == "mlterm" ||
             has(env.term, "foot") || has(env.term, "mlterm"))
        method = GraphicsMethod::kSixel;
    else
        method = GraphicsMethod::kSymbols;
    return true;
}
