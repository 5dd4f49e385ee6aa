// The screen in pixels: where the picture stands, and what the terminal shows once it has
// read a pixel presentation's bytes (kitty payloads read back, sixels decoded by
// sixel2png), against the PNG writer's picture of the same screen.
#include <cstdio>
#include <unistd.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "hosts/headless/render.h"
#include "hosts/terminal/pixel_presentation.h"
#include "hosts/vga/font.h"
#include "tests/terminal/graphics_model.h"

namespace {

using term::PixelProtocol;

TEST(PixelPlacement, ScalesByWholeNumbersOrOneOverADivisorOf80) {
    struct Case {
        int cols, rows, cell_w, cell_h;
        bool sixel;
        bool fits;
        int num, den, width, height, left, top;
    };
    const Case cases[] = {
        {80, 24, 10, 20, false, true, 1, 1, 640, 400, 80, 40},     // 800x480: 1x, centred
        {160, 50, 10, 20, false, true, 2, 1, 1280, 800, 160, 100}, // 1600x1000: 2x
        {200, 60, 9, 17, false, true, 2, 1, 1280, 800, 260, 110},  // 1800x1020: 2x, odd cells
        {80, 24, 10, 20, true, true, 1, 1, 640, 400, 80, 20},      // sixel: a cell's corner,
                                                                   // the last row kept free
        {60, 20, 8, 16, false, true, 1, 2, 320, 200, 80, 60},      // 480x320: 1/2
        {40, 12, 7, 15, false, true, 1, 4, 160, 100, 60, 40},      // 280x180: 1/4
        {80, 24, 0, 0, false, false, 1, 1, 0, 0, 0, 0},            // cell size unknown
        {2, 1, 1, 1, false, false, 1, 1, 0, 0, 0, 0},              // too small for 1/80
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " cells of " +
                     std::to_string(c.cell_w) + "x" + std::to_string(c.cell_h));
        const term::PixelPlacement p =
            term::place_pixels(term::TerminalSize{c.cols, c.rows, c.cell_w, c.cell_h}, c.sixel);
        EXPECT_EQ(p.fits, c.fits);
        if (!c.fits) continue;
        EXPECT_EQ(p.scale_num, c.num);
        EXPECT_EQ(p.scale_den, c.den);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
    }
}

// A screen with what tells a wrong picture apart: every colour on every background, box
// drawing, glyphs of the whole code page, a blinking cell.
std::vector<uint8_t> test_screen(int rows) {
    std::vector<uint8_t> vram(static_cast<size_t>(80 * rows * 2));
    for (int i = 0; i < 80 * rows; ++i) {
        vram[static_cast<size_t>(i) * 2] = static_cast<uint8_t>(i * 7 + i / 80);
        vram[static_cast<size_t>(i) * 2 + 1] = static_cast<uint8_t>((i / 3) & 0x7F);
    }
    const char* box = "\xC9\xCD\xCD\xBB";
    for (int i = 0; i < 4; ++i)
        vram[static_cast<size_t>(2 * 80 + 10 + i) * 2] = static_cast<uint8_t>(box[i]);
    vram[static_cast<size_t>(3 * 80 + 3) * 2 + 1] = 0x9E; // blinking yellow on blue
    return vram;
}

testpic::Picture reference_picture(const std::vector<uint8_t>& vram, int rows) {
    std::string error;
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(render::write_png(file, vram.data(), rows, rows > 25 ? 8 : 16, &error)) << error;
    char path[64];
    std::snprintf(path, sizeof path, "/tmp/pixel-reference-%d.png", static_cast<int>(getpid()));
    std::rewind(file);
    std::FILE* out = std::fopen(path, "wb");
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0)
        std::fwrite(buf, 1, n, out);
    std::fclose(out);
    std::fclose(file);
    testpic::Picture picture;
    EXPECT_TRUE(testpic::read_png(path, picture, error)) << error;
    std::remove(path);
    return picture;
}

term::ScreenView view_of(const std::vector<uint8_t>& vram, int rows) {
    term::ScreenView view;
    view.vram = vram.data();
    view.rows = rows;
    return view;
}

struct Fonts {
    const render::VgaFont* f16;
    const render::VgaFont* f8;
};

Fonts fonts() {
    std::string error;
    Fonts f{render::vga_font(16, &error), render::vga_font(8, &error)};
    EXPECT_TRUE(f.f16 && f.f8) << error;
    return f;
}

// What the window shows where the picture stands, against the PNG writer's picture scaled
// the same. Sixel colours are compared as VGA colours (its registers hold percentages).
void expect_shows(const term_test::GraphicsModel& model, const term::PixelPlacement& place,
                  const testpic::Picture& reference, PixelProtocol protocol) {
    const testpic::Picture shown = model.crop(place.left, place.top, place.width, place.height);
    const testpic::Picture expected = term_test::scale_picture(reference, place.scale_num);
    if (protocol == PixelProtocol::kKitty)
        EXPECT_TRUE(shown == expected);
    else
        EXPECT_TRUE(term_test::vga_indices(shown) == term_test::vga_indices(expected));
}

TEST(PixelPresentation, ShowsThePngWritersPictureAndItsChanges) {
    const Fonts f = fonts();
    ASSERT_TRUE(f.f16 && f.f8);
    struct Case {
        PixelProtocol protocol;
        int rows, cols, term_rows, cell_w, cell_h;
    };
    const Case cases[] = {
        {PixelProtocol::kKitty, 25, 80, 24, 10, 20},  // 1x, centred mid-cell
        {PixelProtocol::kKitty, 50, 140, 45, 10, 19}, // 2x, the 8x8 font
        {PixelProtocol::kSixel, 25, 80, 25, 9, 19},   // 1x, cells that do not divide the cells
        {PixelProtocol::kSixel, 50, 140, 45, 10, 19}, // 2x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.protocol == PixelProtocol::kKitty ? "kitty " : "sixel ") +
                     std::to_string(c.rows) + " rows, " + std::to_string(c.cols) + "x" +
                     std::to_string(c.term_rows));
        term::PixelPresentation presentation(c.protocol, *f.f16, *f.f8);
        presentation.set_size(term::TerminalSize{c.cols, c.term_rows, c.cell_w, c.cell_h});
        const term::PixelPlacement place = presentation.placement();
        ASSERT_TRUE(place.fits);
        term_test::GraphicsModel model(c.cols, c.term_rows, c.cell_w, c.cell_h);
        std::string error;

        std::vector<uint8_t> vram = test_screen(c.rows);
        std::string out;
        presentation.draw(view_of(vram, c.rows), term::Viewport{}, out);
        ASSERT_TRUE(model.feed(out, error)) << error;
        expect_shows(model, place, reference_picture(vram, c.rows), c.protocol);

        // A highlight moves down a line; a cell far off changes; the blinking cell's off phase.
        for (int col = 20; col < 40; ++col) {
            vram[static_cast<size_t>(7 * 80 + col) * 2 + 1] = 0x1F;
            vram[static_cast<size_t>(8 * 80 + col) * 2 + 1] = 0x70;
        }
        vram[static_cast<size_t>((c.rows - 1) * 80 + 79) * 2] = 0xDB;
        out.clear();
        term::ScreenView view = view_of(vram, c.rows);
        view.blink_on = false;
        presentation.draw(view, term::Viewport{}, out);
        ASSERT_TRUE(model.feed(out, error)) << error;
        std::vector<uint8_t> off_phase = vram;
        off_phase[static_cast<size_t>(3 * 80 + 3) * 2] = ' ';
        off_phase[static_cast<size_t>(3 * 80 + 3) * 2 + 1] = 0x11;
        expect_shows(model, place, reference_picture(off_phase, c.rows), c.protocol);
        EXPECT_LT(out.size(), 60000u); // not a whole new picture

        // Leaving deletes every placed image.
        out.clear();
        presentation.leave(out);
        ASSERT_TRUE(model.feed(out, error)) << error;
        EXPECT_EQ(model.kitty_images(), 0u);
    }
}

TEST(PixelPresentation, SendsLittleForOneCellAndNothingForNoChange) {
    const Fonts f = fonts();
    ASSERT_TRUE(f.f16 && f.f8);
    for (PixelProtocol protocol : {PixelProtocol::kKitty, PixelProtocol::kSixel}) {
        for (int rows : {25, 50}) {
            SCOPED_TRACE(std::to_string(rows) + " rows");
            term::PixelPresentation presentation(protocol, *f.f16, *f.f8);
            presentation.set_size(term::TerminalSize{160, 50, 10, 20}); // 2x
            std::vector<uint8_t> vram = test_screen(rows);
            std::string out;
            presentation.draw(view_of(vram, rows), term::Viewport{}, out);
            out.clear();
            presentation.draw(view_of(vram, rows), term::Viewport{}, out);
            EXPECT_EQ(out, "");
            vram[static_cast<size_t>(10 * 80 + 40) * 2] ^= 0x55;
            presentation.draw(view_of(vram, rows), term::Viewport{}, out);
            EXPECT_GT(out.size(), 0u);
            EXPECT_LE(out.size(), 2048u);
        }
    }
}

TEST(PixelPresentation, KittyImagesStayBoundedAndCorrect) {
    const Fonts f = fonts();
    ASSERT_TRUE(f.f16 && f.f8);
    term::PixelPresentation presentation(PixelProtocol::kKitty, *f.f16, *f.f8);
    presentation.set_size(term::TerminalSize{80, 25, 8, 16});
    term_test::GraphicsModel model(80, 25, 8, 16);
    std::vector<uint8_t> vram = test_screen(25);
    std::string out, error;
    for (int step = 0; step < 300; ++step) {
        vram[static_cast<size_t>((step * 7) % (80 * 25)) * 2] ^= 0x21;
        presentation.draw(view_of(vram, 25), term::Viewport{}, out);
        ASSERT_TRUE(model.feed(out, error)) << error;
        out.clear();
        EXPECT_LE(model.kitty_images(), 65u);
    }
    expect_shows(model, presentation.placement(), reference_picture(vram, 25),
                 PixelProtocol::kKitty);
}

TEST(PixelPresentation, PointerReportsLandOnTheScreenCellUnderThem) {
    const Fonts f = fonts();
    ASSERT_TRUE(f.f16 && f.f8);
    term::PixelPresentation presentation(PixelProtocol::kKitty, *f.f16, *f.f8);
    // 2x: the picture 1280x800 at (160, 100) in a window of 160x50 cells of 10x20.
    presentation.set_size(term::TerminalSize{160, 50, 10, 20});
    struct Case {
        int term_col, term_row, rows, x, y;
    };
    const Case cases[] = {
        {16, 5, 25, 2, 2},       // the picture's corner: pixel (5, 10) -> screen pixel (2, 5)
        {143, 44, 25, 637, 197}, // its far corner
        {80, 25, 50, 322, 205},  // the middle, in the 50-row mode (8x8 cells)
        {0, 0, 25, 0, 0},        // outside the picture: held to the edge
    };
    for (const Case& c : cases) {
        int x = c.term_col * 8, y = c.term_row * 8;
        presentation.pointer_to_screen(x, y, c.rows);
        EXPECT_EQ(x, c.x) << c.term_col << "," << c.term_row;
        EXPECT_EQ(y, c.y) << c.term_col << "," << c.term_row;
    }
}

} // namespace
