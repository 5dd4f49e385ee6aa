// Art that is cells rather than a stream of bytes to play: binary text (.bin, pairs of
// character and attribute, a row as wide as the piece says) and XBin (.xb, a header,
// its own palette and font, cells plain or run-length compressed).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/vga/font.h"
#include "platform/vga_palette.h"
#include "tools/ansiview/sauce.h"

namespace ansiview {

enum class ArtFormat { kAnsi, kPcBoard, kBinaryText, kXBin, kArtworx };

// By the record's type where it names one of these or character art (ANSI), else by
// the file's XBin mark, else by the name's extension (.pcb, .bin, .xb, .adf in any
// case); anything else is ANSI.
ArtFormat format_of(const std::string& name, const Sauce* sauce, std::string_view data);

// Why a file is no art ansiview can draw, or "" when it may be: its record names a
// kind of data that is no text (a bitmap, sound, an archive, a program), or it starts
// as a picture, an archive, a document or a program does.
std::string not_art(const Sauce* sauce, std::string_view data);

// Binary text is 160 columns wide unless the record or --width says otherwise.
constexpr int kBinaryTextCols = 160;

// The most cells a piece of cells may have: 32 million (64 MB), far past any art.
constexpr int64_t kMaxCells = 32'000'000;

struct XBinHeader {
    int width = 0, height = 0; // in cells
    int font_height = 16;      // 1 to 32 pixel rows
    bool has_palette = false, has_font = false, compressed = false, ice = false;
    bool font_512 = false; // two sets of 256 characters
    size_t data_at = 0;    // where the cells start
};

// The header of an XBin file; nothing when it is no XBin or is cut before its cells.
std::optional<XBinHeader> read_xbin_header(std::string_view data);

// Cells, character then attribute, `cols` a row, and what the piece brings of its own.
struct Cells {
    std::vector<uint8_t> cells;
    int rows = 0, cols = 0;
    std::optional<render::VgaFont> font; // its own font, when it has one we can draw
    std::optional<std::array<dos::Rgb, 16>> palette;
    std::string note; // what of the piece cannot be shown as it asks; else empty
};

// Binary text `data` (the art only, without its record) `cols` wide: every pair a cell;
// a last row cut short is filled with blank cells, an odd last byte dropped.
bool decode_binary_text(std::string_view data, int cols, Cells& out, std::string* error);

// An XBin file (its record, if any, after the cells is ignored). Cells the data does
// not reach are blank; false with `error` for a header that is no XBin or a piece too
// large to draw.
bool decode_xbin(std::string_view data, Cells& out, std::string* error);

// PCBoard text (.pcb) as the ANSI stream that draws it: each @X code (an upper-case X,
// then two hex digits of either case, background then foreground, as a text attribute)
// becomes the SGR sequence of that attribute, and @CLS@ a clear screen; everything
// else stays as it is.
std::string pcboard_to_ansi(std::string_view text);

// An Artworx file (.adf): a version byte, a palette of 64 colours (6-bit components)
// of which the 16 text colours are the EGA's choice, an 8x16 font, then binary text
// 80 columns wide, in iCE colours. False with `error` for a file cut before its cells.
bool decode_artworx(std::string_view data, Cells& out, std::string* error);

} // namespace ansiview
