#include "tools/ansiview/draw.h"

#include "platform/ansi.h"

namespace ansiview {

void draw_screen(std::string_view art, int rows, Drawing& out) {
    out.screen.resize(static_cast<size_t>(rows) * 160);
    for (size_t i = 0; i < out.screen.size(); i += 2) {
        out.screen[i] = ' ';
        out.screen[i + 1] = 0x07;
    }
    int x = 0, y = 0;
    dos::AnsiState state;
    dos::AnsiCanvas canvas{out.screen.data(), rows, &x, &y, &state};
    dos::ansi_write_text(canvas, reinterpret_cast<const uint8_t*>(art.data()), art.size());
    out.cells = out.screen.data();
    out.rows = rows;
}

bool draw(const Args& args, std::string_view art, TallCanvas& tall, Drawing& out,
          std::string* error) {
    if (!args.tall) {
        draw_screen(art, args.rows, out);
        return true;
    }
    out.cells = tall.cells();
    return tall.draw(art, &out.rows, error);
}

int font_height(const Args& args) {
    return args.rows == 50 ? 8 : 16;
}

} // namespace ansiview
