/*
 * Identifies what a file holds and decodes the formats made of cells into Cells. not_art and
 * format_of judge a file by its SAUCE record first, then its leading bytes, then its extension.
 * The binary text, Artworx and XBin decoders each give rows, columns and two bytes per cell,
 * padded with blanks to a full rectangle, along with any font and palette the piece carries.
 * pcboard_to_ansi rewrites PCBoard colour codes so that format plays as ANSI.
 */
#include "tools/ansiview/formats.h"

#include <algorithm>
#include <cctype>

#include "platform/ansi.h"

namespace ansiview {
namespace {

constexpr std::string_view kXBinMark = "XBIN\x1a";
constexpr size_t kXBinHeaderSize = 11;

bool has_extension(const std::string& name, std::string_view ext) {
    // Searching for '/' as well means a dot in a folder name, as in "a.b/c", never counts as an
    // extension.
    const size_t dot = name.find_last_of("./");
    if (dot == std::string::npos || name[dot] != '.' || name.size() - dot != ext.size())
        return false;
    // `ext` must be given in lower case, since only the name's letters are lowered; "LOGO.ANS"
    // then matches ".ans".
    return std::equal(ext.begin(), ext.end(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                      [](char a, char b) { return a == std::tolower(static_cast<uint8_t>(b)); });
}

// Blank cells (a space in light grey on black) until there are `count`.
void blank_to(std::vector<uint8_t>& cells, size_t count) {
    // Asking for 3 cells when 2 are present adds one space in attribute 0x07.
    while (cells.size() < 2 * count) {
        cells.push_back(' ');
        cells.push_back(0x07);
    }
}

bool too_large(int64_t cells, std::string* error) {
    // The count is 64-bit, so a product of width and height is checked before it could overflow an
    // int.
    if (cells <= kMaxCells) return false;
    *error = "has " + std::to_string(cells) + " cells, more than " + std::to_string(kMaxCells);
    return true;
}

// The run-length coded cells of an XBin: a byte gives the kind and the count (1-64) of
// a run, then the cells with nothing repeated, the character or the attribute kept for
// the whole run, or both. Stops at the end of the data or once `count` cells are there.
void decode_runs(std::string_view data, size_t count, std::vector<uint8_t>& cells) {
    size_t at = 0;
    auto next = [&data, &at](uint8_t* b) {
        if (at >= data.size()) return false;
        *b = static_cast<uint8_t>(data[at++]);
        return true;
    };
    uint8_t head = 0;
    while (cells.size() < 2 * count && next(&head)) {
        // The top two bits give the kind of run: 0 reads a character and an attribute for each
        // cell, 1 keeps the character and reads attributes, 2 keeps the attribute and reads
        // characters, and 3 keeps both.
        const int kind = head >> 6;
        // The low six bits are one less than the run, clamped to the cells still missing. For
        // example, 0xC4 is kind 3 with a run of 5: one character and one attribute repeated five
        // times.
        const size_t run = std::min<size_t>((head & 63) + 1u, count - cells.size() / 2);
        uint8_t ch = 0, attr = 0;
        // Data that ends inside a run stops decoding, and blank_to in the caller fills the rest.
        if ((kind == 1 || kind == 3) && !next(&ch)) return;
        if ((kind == 2 || kind == 3) && !next(&attr)) return;
        for (size_t i = 0; i < run; ++i) {
            uint8_t c = ch, a = attr;
            if ((kind == 0 || kind == 2) && !next(&c)) return;
            if ((kind == 0 || kind == 1) && !next(&a)) return;
            cells.push_back(c);
            cells.push_back(a);
        }
    }
}

} // namespace

std::string not_art(const Sauce* sauce, std::string_view data) {
    if (sauce) {
        // A record's data type can rule a file out before its bytes are examined; other types fall
        // through to the byte checks.
        switch (static_cast<SauceDataType>(sauce->data_type)) {
        case SauceDataType::kBitmap: return "its SAUCE record says it is a bitmap picture";
        case SauceDataType::kVector: return "its SAUCE record says it is a vector drawing";
        case SauceDataType::kAudio: return "its SAUCE record says it is sound";
        case SauceDataType::kArchive: return "its SAUCE record says it is an archive";
        case SauceDataType::kExecutable: return "its SAUCE record says it is a program";
        default: break;
        }
    }
    struct Mark {
        std::string_view starts, what;
    };
    static constexpr Mark kMarks[] = {
        {"\x89PNG\r\n\x1a\n", "a PNG picture"},
        {"GIF87a", "a GIF picture"},
        {"GIF89a", "a GIF picture"},
        {"\xff\xd8\xff", "a JPEG picture"},
        {"PK\x03\x04", "a zip archive"},
        {"\x1f\x8b", "gzip data"},
        {"%PDF-", "a PDF document"},
        {"\x7f"
         "ELF",
         "a program"},
    };
    // substr keeps a file shorter than a mark from matching it.
    for (const Mark& m : kMarks)
        if (data.substr(0, m.starts.size()) == m.starts)
            return std::string("it is ") + std::string(m.what);
    return "";
}

ArtFormat format_of(const std::string& name, const Sauce* sauce, std::string_view data) {
    // The record's data type settles the format first, so a ".bin" whose record says character is
    // drawn as ANSI.
    if (sauce && sauce->data_type == static_cast<uint8_t>(SauceDataType::kBinaryText))
        return ArtFormat::kBinaryText;
    if (sauce && sauce->data_type == static_cast<uint8_t>(SauceDataType::kXBin))
        return ArtFormat::kXBin;
    if (sauce && sauce->data_type == static_cast<uint8_t>(SauceDataType::kCharacter))
        return sauce->file_type == static_cast<uint8_t>(SauceCharacterType::kPcBoard)
                   ? ArtFormat::kPcBoard
                   : ArtFormat::kAnsi;
    // Without a record, the XBin mark in the bytes wins over the extension.
    if (data.substr(0, kXBinMark.size()) == kXBinMark) return ArtFormat::kXBin;
    if (has_extension(name, ".bin")) return ArtFormat::kBinaryText;
    if (has_extension(name, ".xb")) return ArtFormat::kXBin;
    if (has_extension(name, ".adf")) return ArtFormat::kArtworx;
    if (has_extension(name, ".pcb")) return ArtFormat::kPcBoard;
    return ArtFormat::kAnsi;
}

std::optional<XBinHeader> read_xbin_header(std::string_view data) {
    if (data.size() < kXBinHeaderSize || data.substr(0, kXBinMark.size()) != kXBinMark)
        return std::nullopt;
    auto byte = [&data](size_t at) { return static_cast<uint8_t>(data[at]); };
    XBinHeader h;
    // Width and height are 16-bit little-endian, so the bytes 0x50 0x00 give 80.
    h.width = byte(5) | byte(6) << 8;
    h.height = byte(7) | byte(8) << 8;
    h.font_height = byte(9);
    const uint8_t flags = byte(10);
    h.has_palette = flags & 0x01;
    h.has_font = flags & 0x02;
    h.compressed = flags & 0x04;
    h.ice = flags & 0x08;
    h.font_512 = flags & 0x10;
    // A font height of 0, or one above 32, makes the header unreadable.
    if (h.font_height < 1 || h.font_height > 32) return std::nullopt;
    // The cells follow the 11-byte header, a 48-byte palette if flagged, and font_height bytes for
    // each of 256 or 512 characters. With a palette and a 16-pixel, 256-character font: 11 + 48 +
    // 4096 = 4155.
    h.data_at = kXBinHeaderSize + (h.has_palette ? 48 : 0) +
                (h.has_font ? static_cast<size_t>(h.font_height) * (h.font_512 ? 512 : 256) : 0);
    // A header whose palette or font would run past the data is refused, so the decoders can read
    // up to data_at without further checks.
    if (data.size() < h.data_at) return std::nullopt;
    return h;
}

bool decode_binary_text(std::string_view data, int cols, Cells& out, std::string* error) {
    if (cols < 1 || cols > 255) {
        *error = "cannot be drawn " + std::to_string(cols) + " columns wide";
        return false;
    }
    const size_t pairs = data.size() / 2;
    if (pairs == 0) {
        *error = "holds no cells";
        return false;
    }
    // Rows round up: 161 cells at 160 columns make 2 rows, the second holding one cell and 159
    // blanks. An odd last byte is dropped.
    const int64_t rows = static_cast<int64_t>((pairs + cols - 1) / static_cast<size_t>(cols));
    if (too_large(rows * cols, error)) return false;
    out.cols = cols;
    out.rows = static_cast<int>(rows);
    out.cells.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(2 * pairs));
    blank_to(out.cells, static_cast<size_t>(rows * cols));
    return true;
}

std::string pcboard_to_ansi(std::string_view text) {
    auto hex = [](char c) {
        const auto u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
        return u >= '0' && u <= '9' ? u - '0' : u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only "@X" followed by two hex digits, all within the text, is a colour code; anything
        // else is copied unchanged.
        if (text[i] == '@' && i + 3 < text.size() && text[i + 1] == 'X' && hex(text[i + 2]) >= 0 &&
            hex(text[i + 3]) >= 0) {
            // The first digit is the background and the second the foreground, so "@X1F" gives
            // background 1 and foreground 15.
            const int bg = hex(text[i + 2]), fg = hex(text[i + 3]);
            out += "\x1b[0;";
            // A bright foreground becomes bold and a bright background becomes blink, while the
            // low three bits of each colour go through vga_to_ansi.
            if (fg >= 8) out += "1;";
            if (bg >= 8) out += "5;";
            out += "3" + std::to_string(dos::vga_to_ansi(fg & 7)) + ";4" +
                   std::to_string(dos::vga_to_ansi(bg & 7)) + "m";
            // Together with the loop's ++i this skips the four bytes of the code, just as += 4
            // below skips the five bytes of "@CLS@".
            i += 3;
        } else if (text.substr(i, 5) == "@CLS@") {
            out += "\x1b[2J";
            i += 4;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// Six bits a colour component, as the VGA's DAC takes them, widened to eight.
uint8_t widen(char component) {
    const auto v = static_cast<uint8_t>(component & 0x3F);
    // Copying the top bits into the low ones maps 63 to 255, 0 to 0 and 32 to 130.
    return static_cast<uint8_t>(v << 2 | v >> 4);
}

} // namespace

bool decode_artworx(std::string_view data, Cells& out, std::string* error) {
    // The palette holds 64 three-byte colours starting at offset 1, and the font holds 256
    // characters of 16 bytes after it. The cells therefore start at 1 + 192 + 4096 = 4289.
    constexpr size_t kPaletteAt = 1, kFontAt = kPaletteAt + 64 * 3, kCellsAt = kFontAt + 4096;
    // The 16 text colours among the 64 of the palette, as the EGA numbers them.
    constexpr int kTextColours[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    Sauce sauce;
    if (read_sauce(data, &sauce) != SauceStatus::kNone) data = data.substr(0, sauce.art_end);
    // At least one whole cell, two bytes, must follow the font.
    if (data.size() < kCellsAt + 2) {
        *error = "is cut short before its cells (no Artworx file)";
        return false;
    }
    if (!decode_binary_text(data.substr(kCellsAt), 80, out, error)) return false;
    std::array<dos::Rgb, 16> palette{};
    for (size_t i = 0; i < 16; ++i) {
        const size_t at = kPaletteAt + 3 * static_cast<size_t>(kTextColours[i]);
        // Only the 16 entries that kTextColours picks are read out of the 64.
        palette[i] = {widen(data[at]), widen(data[at + 1]), widen(data[at + 2])};
    }
    out.palette = palette;
    render::VgaFont font;
    font.height = 16;
    font.source = "the piece";
    std::copy_n(data.begin() + kFontAt, 4096, font.bits.begin());
    out.font = font;
    return true;
}

bool decode_xbin(std::string_view data, Cells& out, std::string* error) {
    const std::optional<XBinHeader> h = read_xbin_header(data);
    if (!h) {
        *error = "is no XBin, or is cut short before its cells";
        return false;
    }
    // Width is limited to 255 columns as in the other formats, and a height of 0 leaves nothing to
    // draw.
    if (h->width < 1 || h->width > 255 || h->height < 1) {
        *error = "is an XBin of " + std::to_string(h->width) + "x" + std::to_string(h->height) +
                 " cells: only 1 to 255 columns and at least one row are drawn";
        return false;
    }
    const int64_t count = int64_t{h->width} * h->height;
    if (too_large(count, error)) return false;
    // A flagged palette follows the 11-byte header directly, and read_xbin_header has already
    // checked that it lies within the data.
    size_t at = 11;
    if (h->has_palette) {
        std::array<dos::Rgb, 16> palette{};
        for (size_t i = 0; i < 16; ++i)
            palette[i] = {widen(data[at + 3 * i]), widen(data[at + 3 * i + 1]),
                          widen(data[at + 3 * i + 2])};
        out.palette = palette;
        at += 48;
    }
    if (h->has_font) {
        // A font taller than 16 pixels is not loaded; the piece is drawn in the VGA font, with a
        // note saying so.
        if (h->font_height <= 16) {
            render::VgaFont font;
            font.height = h->font_height;
            font.source = "the piece";
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), 256 * h->font_height,
                        font.bits.begin());
            out.font = font;
        } else {
            out.note = "its font is " + std::to_string(h->font_height) +
                       " pixels tall (16 at most here), drawn in IBM VGA";
        }
        // This note replaces any font-height note set just above.
        if (h->font_512) out.note = "its second set of 256 characters is drawn from the first";
    }
    const std::string_view cells = data.substr(h->data_at);
    out.cols = h->width;
    out.rows = h->height;
    out.cells.clear();
    out.cells.reserve(static_cast<size_t>(count) * 2);
    if (h->compressed) {
        decode_runs(cells, static_cast<size_t>(count), out.cells);
    } else {
        // Uncompressed cells beyond width times height are ignored, and a short file keeps only
        // its whole cells.
        const size_t have = std::min(cells.size() / 2, static_cast<size_t>(count));
        out.cells.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(2 * have));
    }
    // Both paths can leave fewer cells than the rectangle needs, and the padding brings the total
    // to exactly count.
    blank_to(out.cells, static_cast<size_t>(count));
    return true;
}

} // namespace ansiview
