// A piece drawn headless: as DOS would leave it on the screen, or whole on a tall
// canvas.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ansiview/ansiview_args.h"
#include "tools/ansiview/tall_canvas.h"

namespace ansiview {

// The cells of a drawn piece, character then attribute: a screen, or a whole piece on
// a tall canvas.
struct Drawing {
    std::vector<uint8_t> screen; // the screen's cells (not tall)
    const uint8_t* cells = nullptr;
    int rows = 0;
};

// The piece on a blank screen of `rows` rows in light grey, the bytes through standard
// output's text stream, scrolling at the bottom.
void draw_screen(std::string_view art, int rows, Drawing& out);

// On the screen the arguments give, or on `tall` with --tall.
bool draw(const Args& args, std::string_view art, TallCanvas& tall, Drawing& out,
          std::string* error);

// The VGA font's height for the screen the arguments give: 16 for 25 rows, 8 for 50.
int font_height(const Args& args);

} // namespace ansiview
