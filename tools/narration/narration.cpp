/*
 * Puts into words what the reader program is showing, as a short line and a longer text.
 * screen_words reads the shared program state and the characters in video memory to tell which
 * screen is up: the design chooser, the quit prompt, a catalogue item, an article or an art piece.
 * Article titles and authors come from read_catalogue, which loads each article once through the
 * reader's own loader and resets the shared state before and after. Pictures are described by file
 * name.
 */
#include "tools/narration/narration.h"

#include <cstdio>
#include <string_view>

#include "menu/designs.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "program/catalogue.h"
#include "program/state.h"
#include "reader/article.h"
#include "tools/descriptions/item_art.h"

namespace narration {
namespace {

std::string trimmed(std::string s) {
    const size_t begin = s.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// Code page 437 text as UTF-8, trailing and leading spaces dropped.
std::string utf8(std::string_view cp437_text) {
    std::string out;
    for (char c : cp437_text) {
        const auto code = static_cast<uint8_t>(c);
        // 0 bytes become spaces, so they are trimmed along with the rest.
        out += code == 0 ? std::string(" ") : cp437::to_utf8(code);
    }
    return trimmed(out);
}

// The text of `length` cells of the screen from 1-based column `col` of row `row`.
std::string screen_text(int col, int row, int length) {
    const dos::Machine& m = dos::machine();
    std::string out;
    if (row < 1 || row > m.rows) return out;
    for (int c = col; c < col + length && c <= dos::kCols; ++c)
        out.push_back(static_cast<char>(m.vram[((row - 1) * dos::kCols + c - 1) * 2]));
    return out;
}

// The main menu is up when the toolbar shows every section's caption in its place.
bool toolbar_shown() {
    for (int s = 1; s <= kSections; ++s) {
        const std::string_view caption = TBStrings[s - 1];
        // Any caption missing from its place means some other screen covers the toolbar.
        if (screen_text(TBLOCX[s - 1], state.TBLOCY, static_cast<int>(caption.size())) != caption)
            return false;
    }
    return true;
}

std::string by(const std::string& title, const std::string& author) {
    return author.empty() ? title : title + ", by " + author;
}

std::string about(const descriptions::Description& d) {
    return by(d.title, d.artist) + ": " + d.shows;
}

// The art piece of Item number n: its description's title and artist, or its caption.
std::string art_name(const Catalogue& catalogue, int n) {
    const ItemPlace place = item_place(n);
    if (const descriptions::Description* d =
            descriptions::describe_item(catalogue.art, place.section, place.item))
        return by(d->title, d->artist);
    return SELStrings[place.section - 1][place.item - 1];
}

Words chooser_words() {
    const int n = state.Select;
    if (n < 1 || n > kDesignCount) return {};
    std::string line = kDesignLines[n - 1];
    const std::string mark = "(" + std::to_string(n) + ")";
    // A design line may carry its number as "(n)" at either end: for n = 3, "(3) Blue (3)" becomes
    // "Blue" after both cuts and the trimming.
    if (line.rfind(mark, 0) == 0) line = line.substr(mark.size());
    if (line.size() >= mark.size() &&
        line.compare(line.size() - mark.size(), mark.size(), mark) == 0)
        line.resize(line.size() - mark.size());
    return {"Menu design " + std::to_string(n) + " of " + std::to_string(kDesignCount) + ": " +
                trimmed(line),
            "Choose a menu design: the keys 1 to " + std::to_string(kDesignCount) +
                ", or the arrows and Enter. Escape leaves."};
}

Words article_words() {
    const std::string title = utf8(std::string_view(state.Title, kFieldLen));
    const std::string author = utf8(std::string_view(state.Author, kFieldLen));
    std::string text = by(title, author) + "\n\n";
    // Only the lastline rows the loader counted are read.
    for (int line = 0; line < state.lastline; ++line) {
        std::string row = utf8(std::string_view(state.Buffer[line], kBufferCols - 1));
        text += row + "\n";
    }
    return {"article: " + by(title, author), text};
}

Words art_words(const Catalogue& catalogue, bool at_prompt) {
    const int n = state.article;
    const ItemPlace place = item_place(n);
    const descriptions::Description* d =
        descriptions::describe_item(catalogue.art, place.section, place.item);
    return {"art: " + art_name(catalogue, n) +
                (at_prompt ? ", press a key to go back" : ", playing"),
            d ? about(*d) : ""};
}

bool valid_article_number(int n) {
    return n >= 1 && n <= kItems;
}

} // namespace

Catalogue read_catalogue(std::vector<descriptions::Description> art) {
    Catalogue catalogue;
    catalogue.art = std::move(art);
    catalogue.items.resize(kItems);
    // ReadInArticle works on the shared state, so the state starts cleared and is cleared again
    // afterwards, leaving nothing from these reads to the running program.
    reset_state();
    state.dfp = std::fopen(datafile1, "rb");
    if (state.dfp) {
        for (int n = 1; n <= kItems; ++n) {
            if (item_kind(n) != ItemKind::kArticle) continue;
            state.article = static_cast<int16_t>(n);
            // Only an article that loads gets a title; the others keep empty words, and item_words
            // then falls back to their caption.
            if (ReadInArticle() != 1) continue;
            catalogue.items[n - 1] = {utf8(std::string_view(state.Title, kFieldLen)),
                                      utf8(std::string_view(state.Author, kFieldLen))};
        }
        std::fclose(state.dfp);
    }
    reset_state();
    return catalogue;
}

std::string item_words(const Catalogue& catalogue, int s, int t) {
    // A section or item out of range gives "", which keeps item_number and the caption tables
    // within range.
    if (s < 1 || s > kSections || t < 1 || t > NumSelect[s - 1]) return "";
    const int n = item_number(s, t);
    std::string what;
    switch (item_kind(n)) {
    case ItemKind::kArticle: {
        const ItemWords& words = catalogue.items[n - 1];
        what = words.title.empty() ? SELStrings[s - 1][t - 1] : by(words.title, words.author);
        break;
    }
    case ItemKind::kAnsi: what = art_name(catalogue, n) + ", art"; break;
    case ItemKind::kPicture: what = art_name(catalogue, n) + ", picture"; break;
    case ItemKind::kDesign: what = std::string(SELStrings[s - 1][t - 1]) + ", menu design"; break;
    }
    // For example, caption "Poems1" and item 2 of 5 give "Poems1, item 2 of 5: " followed by the
    // item's words.
    return std::string(TBStrings[s - 1]) + ", item " + std::to_string(t) + " of " +
           std::to_string(NumSelect[s - 1]) + ": " + what;
}

Words screen_words(const Catalogue& catalogue) {
    if (state.whichmenu == 0) return chooser_words();
    if (state.whichmenu < 0 || state.GoMag == 0) return {};
    if (state.done != 0) {
        const std::string quit = "Press a key to quit!";
        // The quit prompt is recognised by its text at row 25, column 32; anything else on a
        // finished screen gives no words.
        if (screen_text(32, 25, static_cast<int>(quit.size())) == quit) return {quit, ""};
        return {};
    }
    if (toolbar_shown()) {
        // With the menu up, the words are for the item at currentmenu and currentselect.
        const ItemPlace place{state.currentmenu, state.currentselect};
        const descriptions::Description* d =
            descriptions::describe_item(catalogue.art, place.section, place.item);
        return {item_words(catalogue, place.section, place.item), d ? about(*d) : ""};
    }
    // A state.article outside 1 to kItems names no item, so it gets no words.
    if (!valid_article_number(state.article)) return {};
    switch (item_kind(state.article)) {
    case ItemKind::kArticle:
        if (dos::machine().rows == 25 && state.lastline > 0) return article_words();
        return {};
    case ItemKind::kAnsi: {
        const int row = dos::machine().rows;
        // "PRESS A KEY" at column 35 of the last row tells the prompt after the piece apart from a
        // piece that is still playing.
        return art_words(catalogue, screen_text(35, row, 11) == "PRESS A KEY");
    }
    // Pictures and designs get no words here; pictures get theirs from picture_words, by file
    // name.
    default: return {};
    }
}

Words picture_words(const Catalogue& catalogue, const std::string& file) {
    const descriptions::Description* d = descriptions::find(catalogue.art, file);
    // A picture with no description still gets the plain line "picture".
    if (!d) return {"picture", ""};
    return {"picture: " + by(d->title, d->artist), about(*d)};
}

} // namespace narration
