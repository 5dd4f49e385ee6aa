/*
 * Works out how each file is drawn, then draws it headless. settings_for lays the command line
 * over a SAUCE record's hints, and settings_for_file adds the format and the widths particular to
 * it. draw decodes the cell formats whole, or plays ANSI and PCBoard text through the DOS console
 * onto one screen or onto the tall canvas. Either way the cells end up in a Drawing.
 */
#include "tools/ansiview/draw.h"

#include <algorithm>

#include "platform/ansi.h"

namespace ansiview {
namespace {

// The fonts a record may name that are here: the VGA's two code page 437 sets (the
// EGA's 8x8 set is the VGA's). The name may end in " 437", the code page.
int font_height_named(std::string_view name) {
    // "IBM VGA 437" is stripped to "IBM VGA" and gives 16; a name that is only " 437" is too short
    // to strip.
    constexpr std::string_view kCodePage = " 437";
    if (name.size() > kCodePage.size() && name.substr(name.size() - kCodePage.size()) == kCodePage)
        name.remove_suffix(kCodePage.size());
    if (name == "IBM VGA") return 16;
    if (name == "IBM VGA50" || name == "IBM EGA43") return 8;
    return 0;
}

} // namespace

Settings settings_for(const Args& args, const Sauce* sauce) {
    Settings s;
    s.rows = args.rows;
    int font_height = 0;
    if (sauce && sauce->has_hints()) {
        const std::string font = sauce_text(sauce->font);
        font_height = font_height_named(font);
        // An unknown font name gets a note and drawing goes on in the 16-pixel font; an empty name
        // gives no note.
        if (!font.empty() && font_height == 0)
            s.note = "font \"" + font + "\" is not here, drawn in IBM VGA";
        // An 8-pixel font moves the screen to 50 rows unless --rows was given.
        if (font_height == 8 && !args.rows_given) s.rows = 50;
    }
    s.look.font_height = s.rows == 50 ? 8 : 16;
    const int hinted_width = sauce ? sauce->letter_width() : 0;
    // --letters wins, then the record's hint, then 8 when the record gives 0 or there is no
    // record.
    s.look.cell.letter_width = args.letter_width.value_or(hinted_width == 0 ? 8 : hinted_width);
    s.look.cell.ice = args.ice.value_or(sauce && sauce->ice());
    s.look.aspect = args.aspect.value_or(sauce && sauce->legacy_aspect());
    const int hinted_cols = sauce ? sauce->width() : 0;
    // A record width outside 1 to 255 is ignored, so a record saying 0 or 300 gives 80.
    s.look.cols = args.width > 0                           ? args.width
                  : hinted_cols >= 1 && hinted_cols <= 255 ? hinted_cols
                                                           : 80;
    return s;
}

Settings settings_for_file(const Args& args, std::string_view data, const std::string& name) {
    Sauce sauce;
    const SauceStatus status = read_sauce(data, &sauce);
    const bool found = status == SauceStatus::kFound;
    Settings s = settings_for(args, found ? &sauce : nullptr);
    s.format = format_of(name, found ? &sauce : nullptr, data);
    s.not_art = not_art(found ? &sauce : nullptr, data);
    // A damaged record is passed on as no record at all, so only this note speaks of it.
    if (status == SauceStatus::kDamaged) s.note = "its SAUCE record is damaged and is not used";
    if (s.format == ArtFormat::kArtworx) { // always drawn in iCE colours
        s.look.cols = 80;
        s.look.cell.ice = args.ice.value_or(true);
    }
    // Binary text with neither --width nor a usable record width takes kBinaryTextCols rather than
    // 80.
    if (s.format == ArtFormat::kBinaryText && args.width == 0 &&
        !(found && sauce.width() >= 1 && sauce.width() <= 255))
        s.look.cols = kBinaryTextCols;
    if (s.format == ArtFormat::kXBin) {
        if (const std::optional<XBinHeader> h = read_xbin_header(data)) {
            // The XBin's own width overrides --width; an unreadable header keeps the columns
            // chosen earlier.
            s.look.cols = std::clamp(h->width, 1, 255);
            s.look.cell.ice = args.ice.value_or(h->ice);
        }
    }
    if (!s.note.empty()) s.note = name + ": " + s.note;
    return s;
}

render::PngLook Drawing::look(const render::PngLook& settings) const {
    render::PngLook look = settings;
    look.cols = cols;
    // These pointers lead into this Drawing, so the returned look must not outlive it.
    if (font) look.font = &*font;
    if (palette) look.palette = palette->data();
    return look;
}

std::string_view text_art(const Settings& settings, std::string_view data, std::string& storage) {
    data = data.substr(0, art_length(data));
    if (settings.format != ArtFormat::kPcBoard) return data;
    storage = pcboard_to_ansi(data);
    // The view points into `storage`, which the caller must keep alive while using it.
    return storage;
}

void draw_screen(std::string_view art, int rows, int cols, Drawing& out) {
    // Each cell takes two bytes, so 25 rows of 80 cells take 4000 bytes.
    out.screen.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols) * 2);
    for (size_t i = 0; i < out.screen.size(); i += 2) {
        out.screen[i] = ' ';
        out.screen[i + 1] = 0x07;
    }
    int x = 0, y = 0;
    dos::AnsiState state;
    dos::AnsiCanvas canvas{out.screen.data(), rows, &x, &y, &state};
    canvas.cols = cols;
    dos::ansi_write_text(canvas, reinterpret_cast<const uint8_t*>(art.data()), art.size());
    out.cells = out.screen.data();
    out.rows = rows;
    out.cols = cols;
}

bool draw(const Args& args, const Settings& settings, std::string_view data, TallCanvas& tall,
          Drawing& out, std::string* error) {
    if (!settings.not_art.empty()) {
        *error = "is no art: " + settings.not_art;
        return false;
    }
    if (settings.format != ArtFormat::kAnsi && settings.format != ArtFormat::kPcBoard) {
        Cells piece;
        bool decoded = false;
        if (settings.format == ArtFormat::kXBin) {
            decoded = decode_xbin(data, piece, error);
        } else if (settings.format == ArtFormat::kArtworx) {
            decoded = decode_artworx(data, piece, error);
        } else {
            Sauce sauce;
            // Binary text is cut at the record's art_end, even for a damaged record, so the
            // record's bytes are not read as cells.
            if (read_sauce(data, &sauce) != SauceStatus::kNone)
                data = data.substr(0, sauce.art_end);
            decoded = decode_binary_text(data, settings.look.cols, piece, error);
        }
        if (!decoded) return false;
        out.screen = std::move(piece.cells);
        out.cells = out.screen.data();
        out.rows = piece.rows;
        out.cols = piece.cols;
        out.font = std::move(piece.font);
        out.palette = piece.palette;
        out.note = piece.note;
        return true;
    }
    std::string storage;
    const std::string_view art = text_art(settings, data, storage);
    // Without --tall the piece scrolls on a fixed screen of the settings' rows, leaving only what
    // DOS would show at the end.
    if (!args.tall) {
        draw_screen(art, settings.rows, settings.look.cols, out);
        return true;
    }
    // The cells stay in `tall` and are valid only until it draws again; tall.draw sets out.rows.
    out.cells = tall.cells();
    out.cols = settings.look.cols;
    return tall.draw(art, out.cols, &out.rows, error);
}

} // namespace ansiview
