// The picture of the emulated screen as terminal output: a frame is composed from
// video memory (blink phase and mouse pointer applied), then only the cells that
// differ from the last frame are written, with short cursor moves and one colour
// change per run. Pure: no terminal, no clock.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/cp437.h"

namespace term {

enum class ColorDepth : uint8_t { kAnsi16, kPalette256, kTrueColor };

constexpr int kFrameCols = 80;
constexpr int kFrameMaxRows = 50;

// What the terminal should show: cells as (attr << 8 | char) with blink resolved
// (attribute bit 7 is set only where the terminal blinks the cell itself, SGR 5), and
// the text cursor.
struct Frame {
    int rows = 25;
    int cols = kFrameCols; // fewer in a window onto the screen; the row stride stays 80
    std::array<uint16_t, kFrameCols * kFrameMaxRows> cells{};
    bool cursor_visible = false;
    int cursor_x = 0, cursor_y = 0; // 0-based
    // Where the frame's top-left cell stands on the terminal (0-based): a frame is
    // centred in a terminal larger than the screen.
    int origin_x = 0, origin_y = 0;
    // The screen cell at the frame's top-left cell: not 0 in a window onto a screen
    // larger than the terminal. A window moved up or down is scrolled on the terminal.
    int left = 0, top = 0;
};

// What the emulated screen looks like at one moment.
struct ScreenView {
    const uint8_t* vram = nullptr; // character then attribute, row-major
    int rows = 25;
    bool blink_on = true; // blinking cells show their character now
    // The terminal blinks blinking cells itself (SGR 5): they keep attribute bit 7 and
    // look the same in either phase.
    bool terminal_blinks = false;
    bool pointer_visible = false;
    int pointer_x = 0, pointer_y = 0; // driver units, 8 per cell
    bool cursor_visible = false;
    int cursor_x = 0, cursor_y = 0;
};

Frame compose_frame(const ScreenView& view);
// The part of `screen` that `cols` x `rows` cells from screen cell (`left`, `top`) show;
// the cursor is shown only where it falls inside.
Frame window_frame(const Frame& screen, int left, int top, int cols, int rows);

// What the real terminal holds between frames, as far as we know; -1 is unknown.
struct TerminalState {
    int x = -1, y = -1; // cursor cell; x is unknown after writing the last column
    int fg = -1, bg = -1;
    int blink = -1; // SGR 5 is on
    int cursor_visible = -1;
};

// Appends the bytes that turn the terminal from `prev` into `next`. Without a
// previous frame the screen is cleared and every cell written. A window that moved
// up or down by less than its height is scrolled on the terminal (its rows as the
// scrolling region), and only what then differs is written.
void render_frame(const Frame* prev, const Frame& next, ColorDepth depth, TerminalState& state,
                  std::string& out);

// The 256-colour palette index nearest to a VGA colour (from the cube and grey ramp).
int palette256_of(int vga);
// How characters reach the terminal (UTF-8, ASCII stand-ins or code page 437 bytes). Set
// once when the host starts; UTF-8 by default.
void use_glyphs(cp437::Charset charset);
// A code page 437 character as written to the terminal, in the character set in use.
const std::string& glyph_bytes(uint8_t code);

} // namespace term
