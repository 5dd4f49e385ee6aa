// A piece drawn headless: as DOS would leave it on the screen, or whole on a tall
// canvas, and how its picture looks.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/render.h"
#include "tools/ansiview/ansiview_args.h"
#include "tools/ansiview/sauce.h"
#include "tools/ansiview/tall_canvas.h"

namespace ansiview {

// The cells of a drawn piece, character then attribute: a screen, or a whole piece on
// a tall canvas; `cols` cells a row.
struct Drawing {
    std::vector<uint8_t> screen; // the screen's cells (not tall)
    const uint8_t* cells = nullptr;
    int rows = 0;
    int cols = 80;
};

// How one file is drawn: the command line over its SAUCE record's hints.
struct Settings {
    int rows = 25;        // the DOS screen: 25, or 50 for a piece in the 8x8 font
    render::PngLook look; // its cols: --width, else the record's width, else 80
    std::string note;     // a hint that cannot be followed, for the user; else empty
};

// The settings for a file whose record (if any) is `sauce`.
Settings settings_for(const Args& args, const Sauce* sauce);

// The settings for the file `data`, named `name` in a note.
Settings settings_for_file(const Args& args, std::string_view data, const std::string& name);

// The piece on a blank screen of `rows` rows of `cols` cells in light grey, the bytes
// through standard output's text stream, scrolling at the bottom.
void draw_screen(std::string_view art, int rows, int cols, Drawing& out);

// On the screen the settings give, or on `tall` with --tall.
bool draw(const Args& args, const Settings& settings, std::string_view art, TallCanvas& tall,
          Drawing& out, std::string* error);

} // namespace ansiview
