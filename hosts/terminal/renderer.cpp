#include "hosts/terminal/renderer.h"

#include <algorithm>

#include "platform/ansi.h"
#include "platform/cp437.h"
#include "platform/pointer_view.h"
#include "platform/vga_palette.h"

namespace term {

namespace {

uint32_t palette256_rgb(int index) {
    if (index >= 232) {
        uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
        return v << 16 | v << 8 | v;
    }
    static constexpr uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

int distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int delta = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        d += delta * delta;
    }
    return d;
}

// Characters that show only their background, or only their foreground.
bool shows_only_background(uint8_t ch) {
    return ch == 0x20 || ch == 0x00 || ch == 0xFF;
}
// A cell the clear of a full repaint leaves as it should be: a space on black (0x00
// is shown as a space too; 0xFF, a no-break space, is written).
bool cleared_already(uint16_t cell) {
    const uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    return (ch == 0x20 || ch == 0x00) && ((cell >> 12) & 0x07) == 0;
}
bool shows_only_foreground(uint8_t ch) {
    return ch == 0xDB;
}

void append_number(std::string& out, int n) {
    char buf[12];
    int len = 0;
    do {
        buf[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0)
        out += buf[--len];
}

int digits(int n) {
    return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

void append_color(std::string& out, int vga, bool background, ColorDepth depth) {
    switch (depth) {
    case ColorDepth::kTrueColor: {
        out += background ? "48;2;" : "38;2;";
        const uint32_t rgb = dos::vga_rgb(vga);
        append_number(out, static_cast<int>(rgb >> 16));
        out += ';';
        append_number(out, static_cast<int>((rgb >> 8) & 0xFF));
        out += ';';
        append_number(out, static_cast<int>(rgb & 0xFF));
        return;
    }
    case ColorDepth::kPalette256:
        out += background ? "48;5;" : "38;5;";
        append_number(out, palette256_of(vga));
        return;
    case ColorDepth::kAnsi16:
        if (background) {
            append_number(out, 40 + dos::vga_to_ansi(vga));
        } else {
            append_number(out, (vga < 8 ? 30 : 90) + dos::vga_to_ansi(vga));
        }
        return;
    }
}

// Sets the pen for a cell, changing only what the cell shows. Blink (bit 15, set only
// where the terminal blinks cells itself) matters only where the foreground shows.
void set_pen(uint16_t cell, ColorDepth depth, TerminalState& state, std::string& out) {
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    int fg = (cell >> 8) & 0x0F;
    int bg = (cell >> 12) & 0x07;
    int blink = cell >> 15;
    bool need_fg = fg != state.fg && !shows_only_background(ch);
    bool need_bg = bg != state.bg && !shows_only_foreground(ch);
    bool need_blink = blink != state.blink && !shows_only_background(ch);
    if (!need_fg && !need_bg && !need_blink) return;
    out += "\x1b[";
    if (state.fg < 0 || state.bg < 0 || state.blink < 0) {
        // Unknown pen: reset every other attribute too, and set both colours.
        out += "0;";
        need_fg = need_bg = true;
        state.blink = 0;
        need_blink = blink != 0;
    }
    const char* separator = "";
    if (need_blink) {
        out += blink ? "5" : "25";
        state.blink = blink;
        separator = ";";
    }
    if (need_fg) {
        out += separator;
        append_color(out, fg, false, depth);
        state.fg = fg;
        separator = ";";
    }
    if (need_bg) {
        out += separator;
        append_color(out, bg, true, depth);
        state.bg = bg;
    }
    out += 'm';
}

// True when `cell` would look the same written with the current pen.
bool pen_fits(uint16_t cell, const TerminalState& state) {
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    int fg = (cell >> 8) & 0x0F;
    int bg = (cell >> 12) & 0x07;
    int blink = cell >> 15;
    return (fg == state.fg || shows_only_background(ch)) &&
           (bg == state.bg || shows_only_foreground(ch)) &&
           (blink == state.blink || shows_only_background(ch));
}

void append_cup(std::string& out, int x, int y) {
    out += "\x1b[";
    if (y > 0 || x > 0) append_number(out, y + 1);
    if (x > 0) {
        out += ';';
        append_number(out, x + 1);
    }
    out += 'H';
}

// Moves the cursor to (x, y) the short way. On the same row a small gap of cells
// that the pen already fits is rewritten instead of jumped.
void move_to(const Frame& next, int x, int y, TerminalState& state, std::string& out) {
    if (state.y == y && state.x == x) return;
    const int tx = x + next.origin_x, ty = y + next.origin_y;
    int cup_cost = 3 + digits(ty + 1) + (tx > 0 ? 1 + digits(tx + 1) : 0);
    if (state.y == y && state.x >= 0 && x > state.x) {
        int gap = x - state.x;
        int cuf_cost = 3 + digits(gap);
        if (gap <= 4) {
            int rewrite_cost = 0;
            for (int i = state.x; i < x && rewrite_cost >= 0; ++i) {
                uint16_t cell = next.cells[static_cast<size_t>(y * kFrameCols + i)];
                if (!pen_fits(cell, state)) {
                    rewrite_cost = -1;
                } else {
                    rewrite_cost +=
                        static_cast<int>(glyph_bytes(static_cast<uint8_t>(cell)).size());
                }
            }
            if (rewrite_cost >= 0 && rewrite_cost <= cuf_cost && rewrite_cost <= cup_cost) {
                for (int i = state.x; i < x; ++i)
                    out += glyph_bytes(
                        static_cast<uint8_t>(next.cells[static_cast<size_t>(y * kFrameCols + i)]));
                state.x = x;
                return;
            }
        }
        if (cuf_cost < cup_cost) {
            out += "\x1b[";
            if (gap > 1) append_number(out, gap);
            out += 'C';
            state.x = x;
            return;
        }
    }
    // Carriage return reaches the frame's left edge only when it is the terminal's.
    if (x == 0 && next.origin_x == 0 && state.y >= 0 && y == state.y + 1) {
        out += "\r\n";
    } else if (x == 0 && next.origin_x == 0 && y == state.y) {
        out += '\r';
    } else {
        append_cup(out, x + next.origin_x, y + next.origin_y);
    }
    state.x = x;
    state.y = y;
}

} // namespace

int palette256_of(int vga) {
    static const std::array<int, 16> kNearest = [] {
        std::array<int, 16> table{};
        for (int v = 0; v < 16; ++v) {
            int best = 16;
            for (int i = 16; i < 256; ++i) {
                if (distance(palette256_rgb(i), dos::vga_rgb(v)) <
                    distance(palette256_rgb(best), dos::vga_rgb(v)))
                    best = i;
            }
            table[static_cast<size_t>(v)] = best;
        }
        return table;
    }();
    return kNearest[static_cast<size_t>(vga & 15)];
}

namespace {

using GlyphTable = std::array<std::string, 256>;

GlyphTable glyph_table(cp437::Charset charset) {
    GlyphTable table;
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = cp437::encode(static_cast<uint8_t>(i), charset);
    return table;
}

const GlyphTable* g_glyphs = nullptr; // the table in use; UTF-8 while none was chosen

} // namespace

void use_glyphs(cp437::Charset charset) {
    static const GlyphTable kUtf8 = glyph_table(cp437::Charset::kUtf8);
    static const GlyphTable kAscii = glyph_table(cp437::Charset::kAscii);
    static const GlyphTable kCp437 = glyph_table(cp437::Charset::kCp437);
    switch (charset) {
    case cp437::Charset::kUtf8: g_glyphs = &kUtf8; break;
    case cp437::Charset::kAscii: g_glyphs = &kAscii; break;
    case cp437::Charset::kCp437: g_glyphs = &kCp437; break;
    }
}

const std::string& glyph_bytes(uint8_t code) {
    if (g_glyphs == nullptr) use_glyphs(cp437::Charset::kUtf8);
    return (*g_glyphs)[code];
}

Frame compose_frame(const ScreenView& view) {
    Frame frame;
    frame.rows = view.rows;
    for (int i = 0; i < view.rows * kFrameCols; ++i) {
        uint8_t ch = view.vram[i * 2];
        uint8_t attr = view.vram[i * 2 + 1];
        if ((attr & 0x80) && !view.terminal_blinks) {
            attr &= 0x7F;
            // The off phase of blinking shows the background only.
            if (!view.blink_on) {
                ch = 0x20;
                attr = static_cast<uint8_t>((attr & 0x70) | (attr >> 4));
            }
        }
        frame.cells[static_cast<size_t>(i)] = static_cast<uint16_t>(attr << 8 | ch);
    }
    if (view.pointer_visible) {
        int col = view.pointer_x / 8, row = view.pointer_y / 8;
        if (col >= 0 && col < kFrameCols && row >= 0 && row < view.rows) {
            // The text-mode pointer, drawn from the cell in video memory.
            size_t i = static_cast<size_t>(row * kFrameCols + col);
            frame.cells[i] = dos::pointer_cell_view(
                static_cast<uint16_t>(view.vram[i * 2 + 1] << 8 | view.vram[i * 2]));
        }
    }
    frame.cursor_visible = view.cursor_visible;
    frame.cursor_x = view.cursor_x;
    frame.cursor_y = view.cursor_y;
    return frame;
}

Frame window_frame(const Frame& screen, int left, int top, int cols, int rows) {
    Frame frame;
    frame.rows = rows;
    frame.cols = cols;
    frame.left = left;
    frame.top = top;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            frame.cells[static_cast<size_t>(y * kFrameCols + x)] =
                screen.cells[static_cast<size_t>((y + top) * kFrameCols + x + left)];
    frame.cursor_x = screen.cursor_x - left;
    frame.cursor_y = screen.cursor_y - top;
    frame.cursor_visible = screen.cursor_visible && frame.cursor_x >= 0 && frame.cursor_x < cols &&
                           frame.cursor_y >= 0 && frame.cursor_y < rows;
    return frame;
}

namespace {

// The terminal scrolls the window's rows by the rows the window moved: the rows that
// stay are not written again. The rows it brings in are blank on black (the pen is set
// so), which `exposed` marks. Returns `prev` as the terminal then shows it.
Frame scroll_window(const Frame& prev, int moved, ColorDepth depth, TerminalState& state,
                    std::array<bool, kFrameMaxRows>& exposed, std::string& out) {
    set_pen(0x0720, depth, state, out);
    out += "\x1b[";
    append_number(out, prev.origin_y + 1);
    out += ';';
    append_number(out, prev.origin_y + prev.rows);
    out += "r\x1b[";
    const int n = moved > 0 ? moved : -moved;
    if (n > 1) append_number(out, n);
    out += moved > 0 ? "S" : "T";
    out += "\x1b[r"; // margins back to the whole terminal; the cursor went home
    state.x = state.y = -1;
    Frame shown = prev;
    for (int y = 0; y < prev.rows; ++y) {
        const int from = y + moved;
        exposed[static_cast<size_t>(y)] = from < 0 || from >= prev.rows;
        if (exposed[static_cast<size_t>(y)]) continue;
        std::copy_n(prev.cells.begin() + from * kFrameCols, kFrameCols,
                    shown.cells.begin() + y * kFrameCols);
    }
    return shown;
}

} // namespace

void render_frame(const Frame* prev, const Frame& next, ColorDepth depth, TerminalState& state,
                  std::string& out) {
    if (prev != nullptr &&
        (prev->rows != next.rows || prev->cols != next.cols || prev->origin_x != next.origin_x ||
         prev->origin_y != next.origin_y || prev->left != next.left))
        prev = nullptr;
    std::array<bool, kFrameMaxRows> exposed{};
    Frame scrolled;
    if (prev != nullptr && prev->top != next.top) {
        const int moved = next.top - prev->top;
        if (moved < next.rows && -moved < next.rows) {
            scrolled = scroll_window(*prev, moved, depth, state, exposed, out);
            prev = &scrolled;
        } else {
            prev = nullptr;
        }
    }
    if (prev == nullptr) {
        // A full repaint. Where the terminal's cursor stands is forgotten (the frame
        // may stand elsewhere now, after a mode change). The clear is made in VGA black
        // (terminals erase in the current background), so the blank cells it leaves
        // need not be written again.
        state.x = state.y = -1;
        state.fg = state.bg = -1;
        out += "\x1b[0m";
        set_pen(0x0720, depth, state, out);
        out += "\x1b[2J";
    }
    for (int y = 0; y < next.rows; ++y) {
        const bool blank = prev == nullptr || exposed[static_cast<size_t>(y)];
        for (int x = 0; x < next.cols; ++x) {
            size_t i = static_cast<size_t>(y * kFrameCols + x);
            uint16_t cell = next.cells[i];
            if (blank ? cleared_already(cell) : prev->cells[i] == cell) continue;
            move_to(next, x, y, state, out);
            set_pen(cell, depth, state, out);
            out += glyph_bytes(static_cast<uint8_t>(cell));
            // After the last column the terminal waits to wrap: its column is unknown.
            state.x = x + 1 < next.cols ? x + 1 : -1;
        }
    }
    if (next.cursor_visible) {
        move_to(next, next.cursor_x, next.cursor_y, state, out);
        if (state.cursor_visible != 1) out += "\x1b[?25h";
        state.cursor_visible = 1;
    } else if (state.cursor_visible != 0) {
        out += "\x1b[?25l";
        state.cursor_visible = 0;
    }
}

} // namespace term
