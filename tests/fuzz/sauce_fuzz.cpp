// Any bytes as an art file for ansiview: its SAUCE record read, where its art ends, the
// --info description, the settings drawn from the hints, and the bytes as binary text,
// XBin and Artworx. Nothing may be read past the bytes, a record found must be whole, the
// description must be safe to show, and decoded cells fill their rows exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "tools/ansiview/draw.h"
#include "tools/ansiview/formats.h"
#include "tools/ansiview/info.h"
#include "tools/ansiview/sauce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ansiview::Sauce s;
    const ansiview::SauceStatus status = ansiview::read_sauce(bytes, &s);
    FUZZ_REQUIRE(ansiview::art_length(bytes) <= size);
    if (status != ansiview::SauceStatus::kNone) FUZZ_REQUIRE(s.art_end <= size);
    if (status == ansiview::SauceStatus::kFound) {
        FUZZ_REQUIRE(size >= ansiview::kSauceSize);
        FUZZ_REQUIRE(s.comments.size() == (s.comments_missing ? 0 : s.comment_lines));
        for (const std::string& line : s.comments)
            FUZZ_REQUIRE(line.size() == ansiview::kCommentLineSize);
        FUZZ_REQUIRE(s.letter_width() == 0 || s.letter_width() == 8 || s.letter_width() == 9);
    }
    // No byte the terminal acts on but the line feeds that end the lines.
    const std::string text = ansiview::describe("art.ans", bytes);
    for (char c : text)
        FUZZ_REQUIRE(c == '\n' || static_cast<uint8_t>(c) >= 0x20);
    FUZZ_REQUIRE(!text.empty() && text.back() == '\n');
    const ansiview::Settings settings = ansiview::settings_for_file(ansiview::Args{}, bytes, "a");
    FUZZ_REQUIRE(settings.rows == 25 || settings.rows == 50);
    FUZZ_REQUIRE(settings.look.cell.letter_width == 8 || settings.look.cell.letter_width == 9);
    FUZZ_REQUIRE(settings.look.cols >= 1 && settings.look.cols <= 255);

    std::string error;
    for (int kind = 0; kind < 3; ++kind) {
        ansiview::Cells cells;
        const bool decoded =
            kind == 0   ? ansiview::decode_binary_text(bytes, 1 + (size > 0 ? data[0] % 255 : 79),
                                                       cells, &error)
            : kind == 1 ? ansiview::decode_xbin(bytes, cells, &error)
                        : ansiview::decode_artworx(bytes, cells, &error);
        if (!decoded) {
            FUZZ_REQUIRE(!error.empty());
            continue;
        }
        FUZZ_REQUIRE(cells.cols >= 1 && cells.cols <= 255 && cells.rows >= 1);
        FUZZ_REQUIRE(int64_t{cells.rows} * cells.cols <= ansiview::kMaxCells);
        FUZZ_REQUIRE(cells.cells.size() == static_cast<size_t>(cells.rows) * cells.cols * 2);
        FUZZ_REQUIRE(!cells.font || (cells.font->height >= 1 && cells.font->height <= 16));
    }
    return 0;
}
