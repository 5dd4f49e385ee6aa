/*
 * Builds the Issue model. load_issue reads the descriptions and the article sources, runs InitVars
 * to fill the catalogue tables, then walks every section and item: articles come from their
 * sources, and picture items from their descriptions and image files. It then gathers the reader's
 * screens and the VGA pictures for the gallery. Image files are checked only by reading the size
 * in their PNG or GIF header. VGA pictures are only recorded here; image_bytes later decodes the
 * GIF and encodes it as a PNG.
 */
#include "tools/edition/issue_model.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/init.h"
#include "platform/cp437.h"
#include "program/catalogue.h"
#include "tools/issue-pack/build.h"
#include "tools/issue-pack/items.h"
#include "tools/issue-pack/source.h"
#include "tools/vgashow/gif_picture.h"

namespace edition {
namespace {

namespace fs = std::filesystem;

bool read_file(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

// Reads four bytes from `at` as a big-endian number; the caller checks that they exist.
uint32_t big_endian(const std::string& b, size_t at) {
    return static_cast<uint32_t>(
        static_cast<unsigned char>(b[at]) << 24 | static_cast<unsigned char>(b[at + 1]) << 16 |
        static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]));
}

// The width and height a PNG's header or a GIF's screen gives.
bool picture_size(const std::string& b, int& width, int& height) {
    // After the 8-byte signature come IHDR's length and type, then the width at byte 16 and the
    // height at byte 20, hence the need for 24 bytes.
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        width = static_cast<int>(big_endian(b, 16));
        height = static_cast<int>(big_endian(b, 20));
        return true;
    }
    if (b.size() >= 10 && b.compare(0, 4, "GIF8") == 0) {
        // The GIF screen size is little-endian at bytes 6 and 8: bytes 40 01 give 320.
        width = static_cast<unsigned char>(b[6]) | static_cast<unsigned char>(b[7]) << 8;
        height = static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9]) << 8;
        return true;
    }
    return false;
}

// An image read from `folder`/`name`, named in the edition by its file name.
bool find_image(const std::string& folder, const std::string& name, Image& out,
                std::string& error) {
    // The edition name drops the folders: "ansi/05-x.png" becomes "05-x.png".
    out = Image{fs::path(name).filename().string(), (fs::path(folder) / name).string()};
    std::string bytes;
    if (!read_file(out.from, bytes, error)) return false;
    if (!picture_size(bytes, out.width, out.height)) {
        error = out.from + ": neither a PNG nor a GIF";
        return false;
    }
    return true;
}

// A VGA picture of the issue folder, given in the edition as a PNG.
Image vga_image(const std::string& issue, const descriptions::Description& d) {
    // The file is not read here, so the maximum GIF size stands in for its size. The name comes
    // from the title: "Midnight Circuit" gives "midnight-circuit.png".
    return Image{slug(d.title) + ".png", (fs::path(issue) / d.source).string(), true, kMaxGifWidth,
                 kMaxGifHeight};
}

// UTF-8 of code page 437 text as a source holds it: line feeds and tabs stay.
std::string utf8_text(const std::string& cp437) {
    std::string out;
    for (char c : cp437) {
        // CR is dropped, so CRLF becomes LF; every other byte but LF and tab goes through the code
        // page table.
        if (c == '\r') continue;
        if (c == '\n' || c == '\t')
            out.push_back(c);
        else
            out += cp437::to_utf8(static_cast<uint8_t>(c));
    }
    return out;
}

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Title, author and text of an article source, as the packer reads it.
bool read_article(const issue_pack::Source& source, Item& item, std::string& error) {
    const issue_pack::ParsedSource parsed = issue_pack::parse_article(source.name, source.bytes);
    if (!parsed.ok) {
        error = parsed.error;
        return false;
    }
    item.title = utf8_text(parsed.title);
    item.author = utf8_text(parsed.author);
    // The record is title, End marker, author, End marker, text, End marker.
    const size_t text_start = parsed.title.size() + 1 + parsed.author.size() + 1;
    item.text = utf8_text(parsed.record.substr(text_start, parsed.record.size() - text_start - 1));
    // An article's page is its source file's name without folder or extension.
    item.page = fs::path(source.name).stem().string();
    return true;
}

bool read_picture_item(const Inputs& in, const std::vector<descriptions::Description>& all,
                       Item& item, std::string& error) {
    const descriptions::Description* d = describe_item(all, item.section, item.item);
    if (!d) {
        error = in.descriptions + ": nothing describes item " + std::to_string(item.number) + " (" +
                item.caption + ")";
        return false;
    }
    item.description = *d;
    switch (item.kind) {
    case ItemKind::kAnsi: {
        // Both a still PNG and a playback GIF must exist; the && stops at the first one missing,
        // and its error is the one left in `error`.
        const std::string stem = fs::path(d->source).stem().string();
        item.page = stem;
        return find_image(in.images, "ansi/" + stem + ".png", item.picture, error) &&
               find_image(in.images, "ansi/" + stem + ".gif", item.playback, error);
    }
    case ItemKind::kPicture:
        // Item 7 titled "Midnight Circuit" gets the page "07-midnight-circuit".
        item.page = two_digits(item.number) + "-" + slug(d->title);
        item.picture = vga_image(in.issue, *d);
        return true;
    default:
        item.page = two_digits(item.number) + "-" + slug(d->title);
        // The image is the description's source with .png in place of its extension:
        // "pictures/menu1.pic" becomes "pictures/menu1.png".
        return find_image(in.images, fs::path(d->source).replace_extension(".png").string(),
                          item.picture, error);
    }
}

} // namespace

// Upper case is folded and each run of other bytes becomes one '-', never a leading one, and
// trailing ones are cut: "Static Lullaby!" gives "static-lullaby". UTF-8 bytes count as
// separators, so "Café" gives "caf".
std::string slug(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out.push_back(c);
        else if (!out.empty() && out.back() != '-')
            out.push_back('-');
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

bool load_issue(const Inputs& in, Issue& out, std::string& error) {
    // The issue is reset first, so after a failure it holds whatever was read up to that point.
    out = Issue{};
    std::vector<descriptions::Description> all;
    std::vector<issue_pack::Source> sources;
    if (!descriptions::load(in.descriptions, all, error) ||
        !issue_pack::read_sources(in.articles, ".txt", sources, error))
        return false;
    std::map<int, const issue_pack::Source*> article_of;
    // When two sources give the same item number, the later one in `sources` replaces the earlier.
    for (const issue_pack::Source& source : sources)
        article_of[issue_pack::name_item(source.name)] = &source;

    // InitVars fills TBStrings, NumSelect, SELStrings and state.Action, which the loop and
    // design_number read, so it must run before the loop.
    InitVars();
    for (int s = 1; s <= kSections; ++s) {
        Section section{TBStrings[s - 1], {}};
        for (int t = 1; t <= NumSelect[s - 1]; ++t) {
            Item item;
            item.number = item_number(s, t);
            item.section = s;
            item.item = t;
            item.kind = item_kind(item.number);
            item.caption = SELStrings[s - 1][t - 1];
            item.section_caption = section.caption;
            if (item.kind == ItemKind::kArticle) {
                const auto source = article_of.find(item.number);
                if (source == article_of.end()) {
                    error = in.articles + ": no source for item " + std::to_string(item.number) +
                            " (" + item.caption + ")";
                    return false;
                }
                if (!read_article(*source->second, item, error)) return false;
            } else if (!read_picture_item(in, all, item, error)) {
                return false;
            }
            section.items.push_back(item);
        }
        out.sections.push_back(section);
    }

    // The reader's screens, then the VGA pictures, in the order they are described.
    for (const descriptions::Description& d : all) {
        // Entries are taken in file order. Sources under "pictures/" need a PNG in `images`; any
        // other source outside "ansi/", the picture item's ZEB6.DAT among them, becomes a VGA
        // picture; ANSI pieces appear only as items.
        Picture picture{d, "", {}};
        if (d.source.rfind("pictures/", 0) == 0) {
            picture.what = "a screen of the reader";
            if (!find_image(in.images, fs::path(d.source).replace_extension(".png").string(),
                            picture.image, error))
                return false;
        } else if (d.source.rfind("ansi/", 0) != 0) {
            picture.what = "a VGA picture";
            picture.image = vga_image(in.issue, d);
        } else {
            continue;
        }
        out.pictures.push_back(picture);
    }
    return true;
}

bool image_bytes(const Image& image, std::string& bytes, std::string& error) {
    // Images that are not VGA are returned as their stored bytes.
    if (!image.vga) return read_file(image.from, bytes, error);
    RgbaPicture picture;
    if (!load_gif(image.from, &picture, &error)) return false;
    // The libpng simplified API needs a zeroed png_image with its version set.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(picture.width);
    png.height = static_cast<png_uint_32>(picture.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call, with a null buffer, only measures the size. A row stride of 0 means packed
    // rows of width * 4 bytes.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, picture.rgba.data(), 0, nullptr)) {
        error = image.from + ": " + png.message;
        return false;
    }
    bytes.resize(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, picture.rgba.data(), 0, nullptr)) {
        error = image.from + ": " + png.message;
        return false;
    }
    // Shrinks the string to the size that was actually written.
    bytes.resize(size);
    return true;
}

} // namespace edition
