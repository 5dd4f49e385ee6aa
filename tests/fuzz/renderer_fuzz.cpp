// The terminal renderer on any two frames: the bytes that draw the first frame and
// then turn it into the second, played into a model terminal, must leave exactly the
// second frame on it (characters, the colours each cell shows, the cursor), with no
// sequence the model does not know and no control byte but ESC, CR and LF.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/terminal/renderer.h"
#include "platform/vga_palette.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/terminal/terminal_model.h"

namespace {

char32_t decode_utf8(const std::string& s) {
    const auto b = [&s](size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(s[i])); };
    if (s.size() == 1) return b(0);
    if (s.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
}

uint8_t at(const uint8_t* data, size_t size, size_t i) {
    return data[i % size];
}

void check_model_shows(const term_test::TerminalModel& model, const term::Frame& f) {
    for (int y = 0; y < f.rows; ++y) {
        for (int x = 0; x < term::kFrameCols; ++x) {
            const uint16_t cell = f.cells[static_cast<size_t>(y * term::kFrameCols + x)];
            const auto ch = static_cast<uint8_t>(cell & 0xFF);
            const term_test::ModelCell& m = model.at(x, y);
            FUZZ_REQUIRE(m.cp == decode_utf8(term::glyph_bytes(ch)));
            // A blank shows only its background, a full block only its foreground.
            const bool blank = ch == 0x20 || ch == 0x00 || ch == 0xFF;
            if (!blank) FUZZ_REQUIRE(m.fg == dos::vga_rgb((cell >> 8) & 0x0F));
            if (ch != 0xDB) FUZZ_REQUIRE(m.bg == dos::vga_rgb((cell >> 12) & 0x07));
        }
    }
    FUZZ_REQUIRE(model.cursor_visible() == f.cursor_visible);
    if (f.cursor_visible)
        FUZZ_REQUIRE(model.cursor_x() == f.cursor_x && model.cursor_y() == f.cursor_y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    term::Frame first, second;
    first.rows = second.rows = data[0] & 1 ? 50 : 25;
    const size_t cells = static_cast<size_t>(first.rows) * term::kFrameCols;
    // The first frame: the input over and over (attribute bit 7, blink, is resolved
    // before a frame is made, so it is never set here).
    for (size_t i = 0; i < cells; ++i)
        first.cells[i] = static_cast<uint16_t>(
            (at(data, size, 2 * i + 1) | at(data, size, 2 * i + 2) << 8) & 0x7FFF);
    first.cursor_visible = data[0] & 2;
    first.cursor_x = data[1] % term::kFrameCols;
    first.cursor_y = data[2] % first.rows;
    // The second: the first with changes, four bytes each (where, what).
    second = first;
    for (size_t i = 4; i + 3 < size; i += 4) {
        const size_t where = (data[i] | data[i + 1] << 8) % cells;
        second.cells[where] = static_cast<uint16_t>((data[i + 2] | data[i + 3] << 8) & 0x7FFF);
    }
    second.cursor_visible = data[0] & 4;
    second.cursor_x = data[3] % term::kFrameCols;
    second.cursor_y = (data[1] ^ data[2]) % second.rows;

    term::TerminalState state;
    std::string out;
    term::render_frame(nullptr, first, term::ColorDepth::kTrueColor, state, out);
    term_test::TerminalModel model(term::kFrameCols, first.rows);
    model.feed(out);
    check_model_shows(model, first);
    const size_t first_size = out.size();
    term::render_frame(&first, second, term::ColorDepth::kTrueColor, state, out);
    model.feed(out.substr(first_size));
    check_model_shows(model, second);

    FUZZ_REQUIRE(model.unknown_sequences() == 0);
    FUZZ_REQUIRE(!model.scrolled());
    for (char c : out) {
        const auto b = static_cast<uint8_t>(c);
        FUZZ_REQUIRE(b >= 0x20 || b == 0x1B || b == '\r' || b == '\n');
    }
    return 0;
}
