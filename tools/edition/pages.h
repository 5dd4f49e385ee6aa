// The pages of the edition, as text: one markup for the web edition (HTML) and the
// e-book (XHTML), which differ only in what a book cannot hold.
#pragma once
#include <string>

#include "tools/edition/issue_model.h"

namespace edition {

struct Flavour {
    bool book = false; // the e-book: .xhtml, no link to the full reader, no search, no GIFs
    const char* extension() const { return book ? ".xhtml" : ".html"; }
};

// Text for markup: & < > " escaped.
std::string escape(const std::string& text);

// The title page with the nine sections and their items (and, on the web, the search).
std::string index_page(const Issue& issue, Flavour f);

// The page of one item: an article's text, or a picture with its words. `previous`
// and `next` (may be null) link the items in menu order on the web.
std::string item_page(const Item& item, const Item* previous, const Item* next, Flavour f);

// The reader's screens and the VGA pictures.
std::string pictures_page(const Issue& issue, Flavour f);

// The e-book's table of contents in menu order.
std::string book_contents(const Issue& issue);

// The web search's index: every word of the texts (lower-case letters and digits)
// with the pages that hold it, as a script that sets window.nocturnixSearch.
std::string search_index(const Issue& issue);

// What the issue is called, in every title.
inline constexpr const char kIssueName[] = "NOCTURNIX #5 'ZORVANTHELMIX'";

} // namespace edition
