// The renderer's output played back through a terminal model must show the frame;
// the byte budgets are checked where they are deterministic.
#include "hosts/terminal/renderer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <random>

#include "platform/cp437.h"
#include "platform/vga_palette.h"
#include "platform/vga_timing.h"
#include "tests/terminal/dense_art.h"
#include "tests/terminal/terminal_model.h"

namespace term {
namespace {

using term_test::TerminalModel;

constexpr ColorDepth kDepths[] = {ColorDepth::kAnsi16, ColorDepth::kPalette256,
                                  ColorDepth::kTrueColor};

// Label for a colour depth in failure messages, so each report says which of the three depths went
// wrong.
const char* name(ColorDepth d) {
    return d == ColorDepth::kAnsi16 ? "16" : d == ColorDepth::kPalette256 ? "256" : "24-bit";
}

// Compares the blue, green and red bytes one by one (shifts 0, 8 and 16). At 256 colours a VGA
// colour lands on the nearest cube or grey entry, so each channel may be off by up to 12; at 16
// and 24-bit colour the model must show the exact VGA value. For example, 0xAA5500 against
// 0xAF5F00 differs by 0, 10 and 5 per channel: it passes at 256 colours and fails at the other
// depths.
bool close_enough(uint32_t shown, uint32_t want, ColorDepth depth) {
    int tolerance = depth == ColorDepth::kPalette256 ? 12 : 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d =
            static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// The model shows every cell of the frame: glyph, and the colours the glyph shows.
void expect_model_shows(const TerminalModel& model, const Frame& frame, ColorDepth depth,
                        const std::string& what) {
    // Stops after five failing cells, so a broken renderer gives a short report instead of
    // thousands of lines.
    int mismatches = 0;
    for (int y = 0; y < frame.rows && mismatches < 5; ++y) {
        for (int x = 0; x < frame.cols && mismatches < 5; ++x) {
            // Cells are indexed with a stride of kFrameCols whatever frame.cols is. The low byte
            // is the CP437 code, bits 8 to 11 the foreground, bits 12 to 14 the background and bit
            // 15 blink.
            uint16_t cell = frame.cells[static_cast<size_t>(y * kFrameCols + x)];
            uint8_t ch = static_cast<uint8_t>(cell);
            const term_test::ModelCell& shown = model.at(x, y);
            bool ok = shown.cp == cp437::kUnicode[ch];
            // Codes 0x20, 0x00 and 0xFF draw no ink, so their foreground cannot be seen and is not
            // checked.
            if (ch != 0x20 && ch != 0x00 && ch != 0xFF)
                ok = ok && close_enough(shown.fg, dos::vga_rgb((cell >> 8) & 15), depth);
            // The full block 0xDB covers the whole cell, so its background cannot be seen and is
            // not checked.
            if (ch != 0xDB)
                ok = ok && close_enough(shown.bg, dos::vga_rgb((cell >> 12) & 7), depth);
            // Blink shows only where the foreground does.
            if (ch != 0x20 && ch != 0x00 && ch != 0xFF) ok = ok && shown.blink == (cell >> 15 != 0);
            if (!ok) {
                ++mismatches;
                ADD_FAILURE() << what << " depth " << name(depth) << ": cell " << x + 1 << ","
                              << y + 1 << " char " << int{ch} << " attr " << (cell >> 8);
            }
        }
    }
    // The cells alone can match while the screen scrolled or a sequence went unparsed, so both are
    // checked, and the cursor is checked too.
    EXPECT_FALSE(model.scrolled()) << what;
    EXPECT_EQ(model.unknown_sequences(), 0) << what;
    EXPECT_EQ(model.cursor_visible(), frame.cursor_visible) << what;
    if (frame.cursor_visible) {
        EXPECT_EQ(model.cursor_x(), frame.cursor_x) << what;
        EXPECT_EQ(model.cursor_y(), frame.cursor_y) << what;
    }
}

// Attributes of the cells; with blink (bit 7) where the terminal blinks cells itself.
uint16_t random_attr(std::mt19937& rng, bool blink) {
    // Taking the value modulo 128 keeps bit 7 clear, so no cell blinks unless `blink` is set.
    return static_cast<uint16_t>(rng() % (blink ? 256 : 128));
}

Frame random_frame(std::mt19937& rng, int rows, bool blink) {
    // A mix of ordinary letters, control codes that must still show as CP437 glyphs, shades,
    // blocks, box lines, 0xFF and accented letters.
    static constexpr uint8_t kChars[] = {' ',  'A',  'z',  0x00, 0x01, 0x1B, 0x7F, 0xB0, 0xB1,
                                         0xB2, 0xDB, 0xDC, 0xDF, 0xC9, 0xCD, 0xFF, 0xE1, 0x82};
    Frame f;
    f.rows = rows;
    // Starts with grey on black. The attribute then changes at about one cell in four, so runs of
    // equal colour form as they do in real screens.
    uint16_t attr = 0x07;
    for (int i = 0; i < rows * kFrameCols; ++i) {
        if (rng() % 4 == 0) attr = random_attr(rng, blink);
        f.cells[static_cast<size_t>(i)] =
            static_cast<uint16_t>(attr << 8 | kChars[rng() % sizeof kChars]);
    }
    f.cursor_visible = rng() % 2 == 0;
    f.cursor_x = static_cast<int>(rng() % kFrameCols);
    f.cursor_y = static_cast<int>(rng() % static_cast<unsigned>(rows));
    return f;
}

// A frame changed in a few places: single cells, runs, whole rows.
Frame changed(Frame f, std::mt19937& rng, bool blink) {
    // Up to 39 edits. Each is 1 to 5 cells long, or 1 to 80 cells about one time in three, and is
    // cut off at the frame's last cell.
    int changes = static_cast<int>(rng() % 40);
    for (int c = 0; c < changes; ++c) {
        int start = static_cast<int>(rng() % static_cast<unsigned>(f.rows * kFrameCols));
        int len = static_cast<int>(1 + rng() % (rng() % 3 == 0 ? 80 : 5));
        uint16_t attr = random_attr(rng, blink);
        for (int i = start; i < std::min(start + len, f.rows * kFrameCols); ++i)
            f.cells[static_cast<size_t>(i)] = static_cast<uint16_t>(attr << 8 | (rng() % 256));
    }
    f.cursor_visible = rng() % 2 == 0;
    f.cursor_x = static_cast<int>(rng() % kFrameCols);
    f.cursor_y = static_cast<int>(rng() % static_cast<unsigned>(f.rows));
    return f;
}

// Frames with blinking cells too, as sent to a terminal that blinks them itself.
TEST(Renderer, FullFramesAndDiffsShowTheFrameOnTheModel) {
    // Each depth is tried with 25 and 50 rows and with blinking cells. The seed comes from rows
    // and depth, so every combination replays the same frames.
    for (ColorDepth depth : kDepths) {
        for (const auto& [rows, blink] : {std::pair{25, false}, {50, false}, {25, true}}) {
            SCOPED_TRACE(blink ? "blinking cells" : "no blink");
            std::mt19937 rng(static_cast<unsigned>(rows) * 7 + static_cast<unsigned>(depth));
            TerminalModel model(kFrameCols, rows);
            TerminalState state;
            Frame frame = random_frame(rng, rows, blink);
            std::string out;
            // A null previous frame asks for a full repaint. `state` carries what the renderer
            // last left the terminal with into the following diff calls.
            render_frame(nullptr, frame, depth, state, out);
            model.feed(out);
            expect_model_shows(model, frame, depth, "full frame");
            // The model keeps every byte fed so far, so a wrong diff also shows up at later steps.
            // The loop stops at the first failure to keep the output short.
            for (int step = 0; step < 200 && !HasFailure(); ++step) {
                Frame next = changed(frame, rng, blink);
                out.clear();
                render_frame(&frame, next, depth, state, out);
                model.feed(out);
                expect_model_shows(model, next, depth, "diff step " + std::to_string(step));
                frame = next;
            }
        }
    }
}

// After a mode change (80x50 to a centred 80x25) the cursor the last frame left is
// in other coordinates: the new frame must not be placed by it.
TEST(Renderer, AFrameOfAnotherSizeForgetsWhereTheCursorWas) {
    TerminalModel model(kFrameCols, 50);
    TerminalState state;
    std::string out;
    Frame big;
    big.rows = 50;
    big.cells.fill(0x0720);
    // Row 20 ends with an 'A' in column 79.
    big.cells[static_cast<size_t>(20 * kFrameCols + 79)] = 0x0741; // leaves the cursor on row 20
    render_frame(nullptr, big, ColorDepth::kTrueColor, state, out);
    Frame small;
    small.rows = 25;
    // Twelve rows above the 25-row frame in the 50-row terminal, which centres it.
    small.origin_y = 12;
    small.cells.fill(0x0720);
    for (int y = 0; y < 25; ++y)
        small.cells[static_cast<size_t>(y * kFrameCols)] =
            static_cast<uint16_t>(0x0700 | ('a' + y));
    // The previous frame has another size, so this diff must place every cell by the new frame's
    // origin and not by where the 50-row frame left the cursor.
    render_frame(&big, small, ColorDepth::kTrueColor, state, out);
    model.feed(out);
    for (int y = 0; y < 25; ++y)
        EXPECT_EQ(model.at(0, 12 + y).cp, static_cast<char32_t>('a' + y)) << y;
    // Row 0 lies above the small frame and must still hold the blank the first render wrote.
    EXPECT_EQ(model.at(0, 0).cp, U' ');
}

// A full repaint clears the screen to black first, so spaces on black need no bytes of their own.
TEST(Renderer, AFullRepaintWritesNoBlankTheClearMade) {
    for (ColorDepth depth : kDepths) {
        Frame blank;
        blank.rows = 50;
        blank.cells.fill(0x0720);
        // A cell with code 0x00 shows as a space too, so it must also be skipped.
        blank.cells[5] = 0x0700; // shown as a space too
        TerminalState state;
        std::string out;
        render_frame(nullptr, blank, depth, state, out);
        EXPECT_LT(out.size(), 64u) << out; // 4,125 bytes when every blank was written
        // Spaces on another background are written.
        blank.cells[7] = 0x1720;
        out.clear();
        // A fresh state makes this a full repaint from an unknown terminal again.
        state = TerminalState{};
        render_frame(nullptr, blank, depth, state, out);
        TerminalModel model(kFrameCols, 50);
        model.feed(out);
        // Cell 7 has background 1 and must be written; cell 6 beside it must stay black.
        EXPECT_NE(model.at(7, 0).bg, 0x000000u);
        EXPECT_EQ(model.at(6, 0).bg, 0x000000u);
    }
}

// A window onto a taller screen, moved up and down (the screen changing meanwhile), shows
// its part of the screen after each move; a move by less than its height is scrolled,
// and a move by one row of a screen that did not change writes the one new row only.
TEST(Renderer, AWindowMovedUpOrDownScrollsAndShowsItsPartOfTheScreen) {
    for (ColorDepth depth : kDepths) {
        std::mt19937 rng(static_cast<unsigned>(depth) + 11);
        // The 60x20 model matches the window that window_frame is asked for (60 columns, 20 rows)
        // onto the 50-row screen.
        TerminalModel model(60, 20);
        TerminalState state;
        Frame screen = random_frame(rng, 50, false);
        Frame shown = window_frame(screen, 10, 0, 60, 20);
        std::string out;
        render_frame(nullptr, shown, depth, state, out);
        model.feed(out);
        const struct {
            int top;
            bool scrolled;
        } moves[] = {{1, true},  {0, true},   {7, true},  {27, false},
                     {30, true}, {10, false}, {29, true}, {30, true}};
        for (const auto& move : moves) {
            SCOPED_TRACE("to row " + std::to_string(move.top) + " depth " + name(depth));
            // The screen also changes before each move, so the renderer must scroll and then diff
            // the rows that stay in view.
            screen = changed(screen, rng, false);
            Frame next = window_frame(screen, 10, move.top, 60, 20);
            out.clear();
            render_frame(&shown, next, depth, state, out);
            model.feed(out);
            expect_model_shows(model, next, depth, "window");
            // A scroll shows as a scroll region over rows 1 to 20 followed by a further control
            // sequence.
            const bool scrolled = out.find("\x1b[1;20r\x1b[") != std::string::npos;
            EXPECT_EQ(scrolled, move.scrolled);
            shown = next;
        }
        // One row up over an unchanged screen: the new row and no more than it.
        Frame row_up = window_frame(screen, 10, shown.top - 1, 60, 20);
        // Same as the frame shown, with only its first row replaced by the new top row. This is
        // what a plain diff writes when that one row changed.
        Frame row_changed = shown;
        std::copy_n(row_up.cells.begin(), 60, row_changed.cells.begin());
        std::string moved, as_frame;
        // Both renders start from the same copy of the terminal state, so their sizes compare
        // fairly.
        TerminalState a = state, b = state;
        render_frame(&shown, row_up, depth, a, moved);
        render_frame(&shown, row_changed, depth, b, as_frame);
        // Beside the row: the scroll itself (the region, the scroll and its end: 13 bytes),
        // a change to a black background (at most 16), and the few cells of the new row a
        // diff finds equal by chance in random frames.
        EXPECT_LE(moved.size(), as_frame.size() + 48) << "a row's bytes and the scroll itself";
    }
}

TEST(Renderer, AFrameCentredInALargerTerminalStandsAtItsOrigin) {
    for (int origin_x : {0, 10}) {
        std::mt19937 rng(static_cast<unsigned>(origin_x) + 3);
        // A 100x60 terminal leaves room around the 80x25 frame, which is placed at x 0 or 10 and y
        // 17.
        TerminalModel model(100, 60);
        TerminalState state;
        Frame frame = random_frame(rng, 25, false);
        frame.origin_x = origin_x;
        frame.origin_y = 17;
        std::string out;
        render_frame(nullptr, frame, ColorDepth::kTrueColor, state, out);
        model.feed(out);
        for (int step = 0; step < 50 && !HasFailure(); ++step) {
            Frame next = changed(frame, rng, false);
            out.clear();
            render_frame(&frame, next, ColorDepth::kTrueColor, state, out);
            model.feed(out);
            frame = next;
        }
        int mismatches = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                // Maps each terminal cell back to frame coordinates. Everything outside the frame
                // must still be blank after the 50 diffs.
                const int fx = x - origin_x, fy = y - 17;
                const bool inside = fx >= 0 && fx < kFrameCols && fy >= 0 && fy < 25;
                const char32_t want =
                    inside
                        ? cp437::kUnicode[frame.cells[static_cast<size_t>(fy * kFrameCols + fx)] &
                                          0xFF]
                        : U' ';
                if (model.at(x, y).cp != want && ++mismatches <= 3)
                    ADD_FAILURE() << "origin " << origin_x << ": cell " << x << "," << y;
            }
        EXPECT_FALSE(model.scrolled());
        if (frame.cursor_visible) {
            // The cursor must be shifted by the same origin as the cells.
            EXPECT_EQ(model.cursor_x(), frame.cursor_x + origin_x);
            EXPECT_EQ(model.cursor_y(), frame.cursor_y + 17);
        }
    }
}

// Letters a to z repeat across every row, all in one attribute, like a plain text menu.
Frame text_frame(int rows, uint16_t attr) {
    Frame f;
    f.rows = rows;
    for (int i = 0; i < rows * kFrameCols; ++i)
        f.cells[static_cast<size_t>(i)] = static_cast<uint16_t>(attr << 8 | ('a' + i % 26));
    return f;
}

void highlight(Frame& f, int row, int from, int count, uint16_t attr) {
    for (int x = from; x < from + count; ++x) {
        uint16_t& cell = f.cells[static_cast<size_t>(row * kFrameCols + x)];
        // Changes the attribute and keeps the character.
        cell = static_cast<uint16_t>(attr << 8 | (cell & 0xFF));
    }
}

// The full repaint only brings the state up to date; the size returned counts the diff alone.
size_t bytes_for(const Frame& before, const Frame& after, ColorDepth depth) {
    TerminalState state;
    std::string out;
    render_frame(nullptr, before, depth, state, out);
    out.clear();
    render_frame(&before, after, depth, state, out);
    return out.size();
}

TEST(Renderer, ByteBudgets) {
    Frame menu = text_frame(50, 0x17);
    Frame one_cell = menu;
    // Attribute 0x4E is yellow (14) on red (4), placed in the last cell of the last row.
    one_cell.cells[49 * kFrameCols + 79] = 0x4E41; // yellow on red in the far corner
    Frame highlight_a = menu, highlight_b = menu;
    // The highlight moves from row 10 to row 12, black on grey, over columns 20 to 49.
    highlight(highlight_a, 10, 20, 30, 0x70);
    highlight(highlight_b, 12, 20, 30, 0x70);
    Frame char_only = menu;
    // Same attribute 0x17; only the glyph changes, to a full block.
    char_only.cells[25 * kFrameCols + 40] = 0x17DB;

    struct Budget {
        const char* what;
        const Frame& before;
        const Frame& after;
        std::vector<ColorDepth> depths;
        size_t max_bytes;
    };
    const Budget budgets[] = {
        {"unchanged frame", menu, menu, {kDepths[0], kDepths[1], kDepths[2]}, 0},
        {"one changed cell", menu, one_cell, {ColorDepth::kAnsi16, ColorDepth::kPalette256}, 32},
        {"one changed character", menu, char_only, {kDepths[0], kDepths[1], kDepths[2]}, 32},
        {"30-cell highlight moved",
         highlight_a,
         highlight_b,
         {ColorDepth::kAnsi16, ColorDepth::kPalette256},
         128},
        // A 24-bit colour change costs two 16-byte codes per run.
        {"30-cell highlight moved", highlight_a, highlight_b, {ColorDepth::kTrueColor}, 150},
    };
    for (const Budget& b : budgets) {
        for (ColorDepth depth : b.depths) {
            EXPECT_LE(bytes_for(b.before, b.after, depth), b.max_bytes)
                << b.what << " depth " << name(depth);
        }
    }

    Frame blank;
    blank.rows = 50;
    TerminalState state;
    std::string out;
    // The dense frame from dense_art(1), drawn as a full repaint at 16 colours.
    render_frame(nullptr, term_test::dense_art(1), ColorDepth::kAnsi16, state, out);
    EXPECT_LE(out.size(), 24u * 1024) << "dense 80x50 frame, 16 colours";
    out.clear();
    // A fresh state, so the 24-bit repaint is measured from scratch too.
    state = TerminalState{};
    render_frame(nullptr, term_test::dense_art(1), ColorDepth::kTrueColor, state, out);
    EXPECT_LE(out.size(), 48u * 1024) << "dense 80x50 frame, 24-bit";
}

TEST(Renderer, ComposeAppliesBlinkPhaseAndPointer) {
    // Video memory holds a character byte followed by an attribute byte for each cell.
    uint8_t vram[kFrameCols * 25 * 2] = {};
    auto put = [&](int x, int y, uint8_t ch, uint8_t attr) {
        vram[(y * kFrameCols + x) * 2] = ch;
        vram[(y * kFrameCols + x) * 2 + 1] = attr;
    };
    put(0, 0, 'B', 0x9C); // blinking light red on blue
    put(1, 0, 'P', 0x1E); // yellow on blue, under the pointer
    put(2, 0, 'Q', 0xCE); // blinking, under a second pointer position
    ScreenView view;
    view.vram = vram;
    view.rows = 25;
    view.pointer_visible = true;
    // Pointer positions are in pixels; 15 and 16 fall in the second and third cells of row 0.
    view.pointer_x = 8 + 7; // anywhere inside column 2
    view.pointer_y = 7;

    struct Case {
        bool blink_on;
        int pointer_x;
        uint16_t cell0, cell1, cell2;
        bool terminal_blinks = false;
    };
    // Worked example for the first case: cell 1 under the pointer is 0x1E50, masked by 0x77FF to
    // 0x1650, and XOR 0x7700 gives 0x6150. Cell 0 (0x9C42) loses its blink bit to give 0x1C42. In
    // the off phase the blinking cells turn into spaces whose foreground equals their background
    // (0x1120, 0x4420). In the third case the pointer is on cell 2, which gives (0xCE51 & 0x77FF)
    // ^ 0x7700 = 0x3151.
    const Case cases[] = {
        {true, 15, 0x1C42, 0x6150, 0x4E51},  // pointer: (0x1E50 & 0x77FF) ^ 0x7700
        {false, 15, 0x1120, 0x6150, 0x4420}, // off phase: background only
        {false, 16, 0x1120, 0x1E50, 0x3151}, // the pointer cell never blinks
        // The terminal blinks: the attribute keeps its blink bit in either phase.
        {true, 16, 0x9C42, 0x1E50, 0x3151, true},
        {false, 16, 0x9C42, 0x1E50, 0x3151, true},
    };
    for (const Case& c : cases) {
        view.blink_on = c.blink_on;
        view.pointer_x = c.pointer_x;
        view.terminal_blinks = c.terminal_blinks;
        Frame f = compose_frame(view);
        EXPECT_EQ(f.cells[0], c.cell0) << "blink " << c.blink_on << " pointer " << c.pointer_x;
        EXPECT_EQ(f.cells[1], c.cell1) << "blink " << c.blink_on << " pointer " << c.pointer_x;
        EXPECT_EQ(f.cells[2], c.cell2) << "blink " << c.blink_on << " pointer " << c.pointer_x;
    }
    // vram[3] is the attribute of cell 1, the cell that was under the pointer.
    EXPECT_EQ(vram[3], 0x1E) << "the pointer is never written into video memory";
    EXPECT_TRUE(dos::has_blinking_cells(vram, 25));
    // vram[1] and vram[5] are the attributes of cells 0 and 2; with blink cleared, no cell blinks.
    vram[1] = vram[5] = 0x1C;
    EXPECT_FALSE(dos::has_blinking_cells(vram, 25));
}

TEST(Renderer, BlinkToggleWritesOnlyTheBlinkingCells) {
    uint8_t vram[kFrameCols * 50 * 2];
    for (int i = 0; i < kFrameCols * 50; ++i) {
        vram[i * 2] = 'x';
        // Only cells 85 and 3000 blink: bright white on black with bit 7 set.
        vram[i * 2 + 1] = i == 85 || i == 3000 ? 0x8F : 0x07;
    }
    ScreenView view;
    view.vram = vram;
    view.rows = 50;
    Frame on = compose_frame(view);
    view.blink_on = false;
    Frame off = compose_frame(view);
    TerminalModel model(kFrameCols, 50);
    TerminalState state;
    std::string out;
    render_frame(nullptr, on, ColorDepth::kTrueColor, state, out);
    model.feed(out);
    out.clear();
    render_frame(&on, off, ColorDepth::kTrueColor, state, out);
    model.feed(out);
    expect_model_shows(model, off, ColorDepth::kTrueColor, "blink off");
    // A bound of 90 bytes for the two cells.
    EXPECT_LE(out.size(), 2u * (8 + 36 + 1)) << "two cells: a move, a colour, a glyph each";
}

TEST(Renderer, EveryGlyphTakesOneCell) {
    // wcwidth only knows these characters under a UTF-8 locale.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int code = 0; code < 256; ++code) {
        // Every one of the 256 glyphs must take exactly one column, or the terminal's cursor would
        // drift from the renderer's idea of where it is.
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp437::kUnicode[code])), 1) << "code " << code;
    }
}

TEST(Renderer, Palette256PicksTheNearestCubeOrGrey) {
    // Each of the 16 VGA colours is mapped to an xterm index; that index's colour must be within
    // 12 per channel of the VGA colour.
    for (int vga = 0; vga < 16; ++vga) {
        EXPECT_TRUE(close_enough(term_test::xterm_rgb(palette256_of(vga)), dos::vga_rgb(vga),
                                 ColorDepth::kPalette256))
            << "VGA colour " << vga << " -> " << palette256_of(vga);
    }
}

} // namespace
} // namespace term
