// The issue as the web edition and the e-book tell it: the nine sections in menu
// order, each item with its text or its picture, and the reader's own screens and
// pictures, all from the issue's sources.
#pragma once
#include <string>
#include <vector>

#include "program/catalogue.h"
#include "tools/descriptions/descriptions.h"
#include "tools/descriptions/item_art.h"

namespace edition {

struct Image {
    std::string file; // name in the edition: "05-vexkirra.png"
    std::string from; // where it is read: a PNG or GIF file, or a VGA picture (ZEB4.DAT)
    bool vga = false; // `from` is a GIF of the issue folder, written out as a PNG
    int width = 0, height = 0;
};

// The bytes of the image as the edition holds it; false with the reason.
bool image_bytes(const Image& image, std::string& bytes, std::string& error);

struct Item {
    int number = 0; // Item number
    int section = 0, item = 0;
    ItemKind kind = ItemKind::kArticle;
    std::string caption;         // the menu's caption
    std::string section_caption; // its section's
    std::string page;            // page name without its extension: "13-static-lullaby"
    // Articles: UTF-8, the text as in its source, every line ended by '\n'.
    std::string title, author, text;
    // Pictures: the words, the picture, and for ANSI pieces their playback.
    descriptions::Description description;
    Image picture, playback;
};

struct Section {
    std::string caption;
    std::vector<Item> items;
};

// A screen of the reader or a VGA picture, for the gallery of pictures.
struct Picture {
    descriptions::Description description;
    std::string what; // "a screen of the reader", "a VGA picture"
    Image image;
};

struct Issue {
    std::vector<Section> sections;
    std::vector<Picture> pictures;
};

struct Inputs {
    std::string articles;     // content/articles
    std::string descriptions; // content/descriptions.txt
    std::string images;       // ansi/NN-name.png and .gif, pictures/NAME.png
    std::string issue;        // the issue folder: ZEB4.DAT to ZEB6.DAT
};

// Reads every source and checks that every picture exists; false with the reason.
bool load_issue(const Inputs& in, Issue& out, std::string& error);

// Lower-case letters and digits, the rest one '-': "Midnight Circuit" -> "midnight-circuit".
std::string slug(const std::string& text);

} // namespace edition
