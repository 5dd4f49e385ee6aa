// A piece drawn headless: as DOS would leave it on the screen, or whole on a tall
// canvas, and how its picture looks.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/render.h"
#include "tools/ansiview/ansiview_args.h"
#include "tools/ansiview/formats.h"
#include "tools/ansiview/sauce.h"
#include "tools/ansiview/tall_canvas.h"

namespace ansiview {

// The cells of a drawn piece, character then attribute: a screen, a whole piece on a
// tall canvas, or the cells of a piece made of cells; `cols` cells a row.
struct Drawing {
    std::vector<uint8_t> screen; // the cells when they are not the tall canvas's
    const uint8_t* cells = nullptr;
    int rows = 0;
    int cols = 80;
    std::optional<render::VgaFont> font; // a piece's own font and colours (XBin)
    std::optional<std::array<dos::Rgb, 16>> palette;
    std::string note; // what of the piece cannot be shown as it asks; else empty

    // The settings' look with the piece's own font and colours.
    render::PngLook look(const render::PngLook& settings) const;
};

// How one file is drawn: the command line over its SAUCE record's hints.
struct Settings {
    ArtFormat format = ArtFormat::kAnsi;
    int rows = 25; // the DOS screen: 25, or 50 for a piece in the 8x8 font
    // Its cols: --width, else the record's width, else 80 (binary text 160); an XBin's
    // own width.
    render::PngLook look;
    std::string note;    // a hint that cannot be followed, for the user; else empty
    std::string not_art; // why the file is no art to draw (formats.h); else empty
};

// The settings for a file whose record (if any) is `sauce`.
Settings settings_for(const Args& args, const Sauce* sauce);

// The settings for the file `data` named `name` (its format by its name, record and
// bytes; `name` also starts a note).
Settings settings_for_file(const Args& args, std::string_view data, const std::string& name);

// The stream of a piece that plays (ANSI, PCBoard) as ANSI: up to its end (sauce.h's
// art_length), PCBoard's codes made ANSI in `storage`.
std::string_view text_art(const Settings& settings, std::string_view data, std::string& storage);

// The piece on a blank screen of `rows` rows of `cols` cells in light grey, the bytes
// through standard output's text stream, scrolling at the bottom.
void draw_screen(std::string_view art, int rows, int cols, Drawing& out);

// The file `data` drawn: ANSI on the screen the settings give, or on `tall` with
// --tall; binary text and XBin as their cells, whole. False with `error` for a piece
// that cannot be drawn.
bool draw(const Args& args, const Settings& settings, std::string_view data, TallCanvas& tall,
          Drawing& out, std::string* error);

} // namespace ansiview
