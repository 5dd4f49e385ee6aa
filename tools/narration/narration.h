// The screen in words, for people who do not see it: what a screen reader should say
// when the screen changes (the highlighted item, the opened article, the art piece and
// its prompt), and the text alternative of what is shown (an article's text, what a
// picture shows). Told from the Program state, the catalogue and the machine's screen,
// so every host says the same, and a test can check it without a browser.
#pragma once
#include <string>
#include <vector>

#include "tools/descriptions/descriptions.h"

namespace narration {

// Each article's title and author (UTF-8, trimmed), by Item number, entry n - 1;
// empty for items that are no article or whose record cannot be read.
struct ItemWords {
    std::string title, author;
};

struct Catalogue {
    std::vector<ItemWords> items;
    std::vector<descriptions::Description> art;
};

// Reads each article's title and author through the reader's own loader from the
// content data file in the current folder. Leaves the Program state as at start.
Catalogue read_catalogue(std::vector<descriptions::Description> art);

struct Words {
    std::string said;   // one polite announcement of what changed; empty: nothing to say
    std::string detail; // the text alternative of what is shown; empty: the screen's text
    bool operator==(const Words&) const = default;
};

// Item t of section s as the menu offers it: "Poems2, item 3 of 11: Small Victories,
// by Juniper Vale".
std::string item_words(const Catalogue& catalogue, int s, int t);

// What the screen shows now: the design chooser, the main menu, the article viewer,
// an art piece playing or at its prompt, the closing prompt.
Words screen_words(const Catalogue& catalogue);

// A full-screen picture shown by the picture program, by its file ("ZEB4.DAT").
Words picture_words(const Catalogue& catalogue, const std::string& file);

} // namespace narration
