/*
 * Renders every page of the edition as a markup string. page wraps each body in the shell shared
 * by HTML and XHTML, and the index, item, pictures and contents pages build their bodies from
 * small helpers (link, img, figure, crumbs, byline, heading) that escape the texts they take. A
 * Flavour picks the extension used in every link and decides what the e-book leaves out: the
 * viewport, the link to the full reader, the search form and its scripts, the playback GIF and the
 * previous/next links. search_index walks the same sections to emit a script holding a table of
 * the article pages and a sorted map from each word to the positions of the pages in that table.
 */
#include "tools/edition/pages.h"

#include <map>
#include <set>
#include <vector>

namespace edition {
namespace {

// The epub namespace is declared only for the book, since book_contents uses epub:type. Every page
// links style.css by a relative name, so the style sheet must sit beside the pages in both
// editions.
std::string page(const std::string& title, const std::string& body, Flavour f) {
    std::string out = "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"";
    if (f.book) out += " xmlns:epub=\"http://www.idpf.org/2007/ops\"";
    out += " lang=\"en\" xml:lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
    if (!f.book)
        out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
    // The title is escaped here but the body is inserted as it is, so callers must escape every
    // text inside it themselves.
    out += "<title>" + escape(title) + "</title>\n";
    out += "<link rel=\"stylesheet\" href=\"style.css\"/>\n</head>\n<body>\n" + body;
    return out + "</body>\n</html>\n";
}

std::string link(const std::string& href, const std::string& text) {
    return "<a href=\"" + escape(href) + "\">" + escape(text) + "</a>";
}

// `extra` goes into the tag unescaped and must start with a space, for example "
// loading=\"lazy\"". Width and height come from the Image.
std::string img(const Image& image, const std::string& alt, const std::string& extra) {
    return "<img src=\"" + escape(image.file) + "\" alt=\"" + escape(alt) + "\" width=\"" +
           std::to_string(image.width) + "\" height=\"" + std::to_string(image.height) + "\"" +
           extra + "/>";
}

const char* kind_words(ItemKind kind) {
    switch (kind) {
    case ItemKind::kAnsi: return "ANSI art";
    case ItemKind::kPicture: return "VGA picture";
    case ItemKind::kDesign: return "Menu design";
    default: return "";
    }
}

// "by Nightjar" for an article, "ANSI art by Vexkirra" for a piece.
std::string byline(const Item& item) {
    // An article without an author gets an empty byline, which callers test to leave it out. A
    // piece always gets one, even when its artist is empty.
    if (item.kind == ItemKind::kArticle) return item.author.empty() ? "" : "by " + item.author;
    return std::string(kind_words(item.kind)) + " by " + item.description.artist;
}

std::string heading(const Item& item) {
    // A piece takes its title from its description. An untitled article falls back to its menu
    // caption.
    if (item.kind != ItemKind::kArticle) return item.description.title;
    return item.title.empty() ? item.caption : item.title;
}

// The text as written: a paragraph for each run of lines between blank lines, its
// line breaks and spaces kept by the style sheet.
std::string text_block(const std::string& text) {
    std::string body = text;
    // Dropping one trailing newline keeps the last paragraph from ending in a line break.
    if (!body.empty() && body.back() == '\n') body.pop_back();
    std::string out = "<div class=\"text\">\n";
    size_t begin = 0;
    // Worked example: "a\n\nb" finds "\n\n" at 1 and gives <p>a</p>; begin becomes 3, no further
    // break is found, so end is 4 and <p>b</p> follows; begin becomes 6, which ends the loop. With
    // "a\n\n\nb" the second paragraph keeps the third newline and is "\nb". Empty text gives an
    // empty div.
    while (!body.empty() && begin <= body.size()) {
        size_t end = body.find("\n\n", begin);
        if (end == std::string::npos) end = body.size();
        out += "<p>" + escape(body.substr(begin, end - begin)) + "</p>\n";
        begin = end + 2;
    }
    return out + "</div>\n";
}

std::string crumbs(const std::string& section, Flavour f) {
    return "<nav class=\"crumbs\" aria-label=\"Where you are\">" +
           link(std::string("index") + f.extension(), kIssueName) + " / " + escape(section) +
           "</nav>\n";
}

// A picture with its words above it and its short alternative text.
std::string figure(const std::string& id, const std::string& title, const Image& image,
                   const std::string& shows) {
    // The id is inserted unescaped, so callers pass plain ids. aria-describedby ties the image to
    // the paragraph of words above it.
    return "<p class=\"shows\" id=\"" + id + "\">" + escape(shows) + "</p>\n<figure>" +
           img(image, title + ", the whole picture", " aria-describedby=\"" + id + "\"") +
           "</figure>\n";
}

} // namespace

std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Only these four characters change, and every other byte passes through, so UTF-8 text
    // survives. Apostrophes are left alone because every attribute here is written in double
    // quotes.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string index_page(const Issue& issue, Flavour f) {
    std::string body = "<main>\n<h1>" + escape(kIssueName) + "</h1>\n";
    body += "<p class=\"intro\">The text-mode art and literature magazine, issue 5: forty "
            "poems, nine stories, the credits, ANSI logos and board adverts, and the "
            "pictures of its reader.</p>\n";
    if (!f.book) {
        body += "<p>" + link("../index.html", "Open the full reader") +
                ", as it ran on the PC (it needs a keyboard, JavaScript and WebAssembly).</p>\n";
        // The hidden attribute keeps the form out of view on a page that runs no script.
        body += "<form id=\"search\" role=\"search\" hidden=\"hidden\">\n"
                "<label for=\"search-words\">Search the texts</label>\n"
                "<input id=\"search-words\" type=\"search\" autocomplete=\"off\"/>\n"
                "<p id=\"search-count\" aria-live=\"polite\"></p>\n"
                "<ol id=\"search-results\"></ol>\n</form>\n";
    }
    body += "<nav aria-label=\"Contents\">\n";
    for (size_t s = 0; s < issue.sections.size(); ++s) {
        const Section& section = issue.sections[s];
        // Sections are numbered from 1 in menu order, so the third gets the id "section-3".
        const std::string id = "section-" + std::to_string(s + 1);
        body += "<section aria-labelledby=\"" + id + "\">\n<h2 id=\"" + id + "\">" +
                escape(section.caption) + "</h2>\n<ol>\n";
        for (const Item& item : section.items) {
            // The contents list uses the item's caption, while the item's own page uses heading().
            body += "<li>" + link(item.page + f.extension(), item.caption);
            const std::string by = byline(item);
            if (!by.empty()) body += ", " + escape(by);
            body += "</li>\n";
        }
        body += "</ol>\n</section>\n";
    }
    body += "<section aria-labelledby=\"section-pictures\">\n<h2 id=\"section-pictures\">The "
            "reader's screens and pictures</h2>\n<p>" +
            link(std::string("pictures") + f.extension(),
                 "The eleven screens of the reader and its three VGA pictures") +
            "</p>\n</section>\n</nav>\n</main>\n";
    // search-index.js is loaded before search.js, so window.nocturnixSearch is already set when
    // search.js runs.
    if (!f.book)
        body += "<script src=\"search-index.js\"></script>\n<script src=\"search.js\"></script>\n";
    return page(kIssueName, body, f);
}

std::string item_page(const Item& item, const Item* previous, const Item* next, Flavour f) {
    const std::string title = heading(item);
    const std::string by = byline(item);
    std::string body = crumbs(item.section_caption, f);
    body += "<main>\n<article>\n<h1>" + escape(title) + "</h1>\n";
    if (!by.empty()) body += "<p class=\"byline\">" + escape(by) + "</p>\n";
    if (item.kind == ItemKind::kArticle) {
        body += text_block(item.text);
    } else {
        // The fixed id "shows" is enough because each item page holds only one figure built with
        // it.
        body += figure("shows", title, item.picture, item.description.shows);
        // An empty playback file name means the item has no playback, and the book never shows
        // one.
        if (!f.book && !item.playback.file.empty())
            body += "<figure>" +
                    img(item.playback, title + ", as the console plays it", " loading=\"lazy\"") +
                    "<figcaption>As the console plays it, at the pace of a PC.</figcaption>"
                    "</figure>\n";
    }
    body += "</article>\n</main>\n";
    // On the web, the links are left out at the two ends of the menu. The book's reading order
    // comes from its spine instead.
    if (!f.book && (previous || next)) {
        body += "<nav class=\"turn\" aria-label=\"Previous and next\">\n";
        if (previous)
            body += "<a rel=\"prev\" href=\"" + escape(previous->page + f.extension()) +
                    "\">Previous: " + escape(heading(*previous)) + "</a>\n";
        if (next)
            body += "<a rel=\"next\" href=\"" + escape(next->page + f.extension()) +
                    "\">Next: " + escape(heading(*next)) + "</a>\n";
        body += "</nav>\n";
    }
    // An article with an author is titled "Heading, by Author - issue name". Any other page is
    // titled "Heading - issue name", so a piece's kind words stay out of the title.
    return page(by.empty() || item.kind != ItemKind::kArticle
                    ? title + " - " + kIssueName
                    : title + ", " + by + " - " + kIssueName,
                body, f);
}

std::string pictures_page(const Issue& issue, Flavour f) {
    std::string body = crumbs("Pictures", f);
    body += "<main>\n<h1>The reader's screens and pictures</h1>\n";
    int n = 0;
    for (const Picture& p : issue.pictures) {
        // Pictures are numbered from 1. The heading takes the id with "-title" and the figure's
        // words take the bare id, so both ids stay unique on the page.
        const std::string id = "picture-" + std::to_string(++n);
        body += "<section aria-labelledby=\"" + id + "-title\">\n<h2 id=\"" + id + "-title\">" +
                escape(p.description.title) + "</h2>\n<p class=\"byline\">" + escape(p.what) +
                ", by " + escape(p.description.artist) + "</p>\n" +
                figure(id, p.description.title, p.image, p.description.shows) + "</section>\n";
    }
    body += "</main>\n";
    return page("The reader's screens and pictures - " + std::string(kIssueName), body, f);
}

std::string book_contents(const Issue& issue) {
    // The contents exist only in the book, so links always end in .xhtml.
    const Flavour book{true};
    std::string body = "<nav epub:type=\"toc\" id=\"toc\" aria-labelledby=\"toc-title\">\n"
                       "<h1 id=\"toc-title\">Contents</h1>\n<ol>\n";
    body += "<li>" + link("index.xhtml", kIssueName) + "</li>\n";
    for (const Section& section : issue.sections) {
        // Sections appear as plain spans rather than links. Only the items inside them are linked.
        body += "<li><span>" + escape(section.caption) + "</span>\n<ol>\n";
        for (const Item& item : section.items)
            body += "<li>" + link(item.page + book.extension(), item.caption) + "</li>\n";
        body += "</ol>\n</li>\n";
    }
    body += "<li>" + link("pictures.xhtml", "The reader's screens and pictures") + "</li>\n";
    body += "</ol>\n</nav>\n";
    return page("Contents - " + std::string(kIssueName), body, book);
}

std::string search_index(const Issue& issue) {
    // Quotes and backslashes are escaped, and every control byte, newlines and tabs included,
    // becomes a space, so each string stays on one line. Bytes above 0x7F pass through.
    auto json = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out.push_back('\\');
            if (static_cast<unsigned char>(c) < 0x20)
                out += ' ';
            else
                out.push_back(c);
        }
        return out + "\"";
    };
    std::string pages;
    std::map<std::string, std::vector<int>> words;
    int n = 0;
    for (const Section& section : issue.sections)
        for (const Item& item : section.items) {
            // Only articles are indexed, and n counts articles alone, so a word's holders are
            // positions in the pages array, not menu numbers. Links always end in .html because
            // only the web edition has the search.
            if (item.kind != ItemKind::kArticle) continue;
            pages += std::string(n ? ",\n" : "") + "[" + json(item.page + ".html") + "," +
                     json(heading(item)) + "," + json(item.author) + "," + json(section.caption) +
                     "]";
            std::set<std::string> seen;
            std::string word;
            // The "\n" separators, and the one at the end, flush the last word of each part. Only
            // ASCII letters and digits build words, with capitals lowered, so "Don't" yields "don"
            // and "t", and "t" is dropped as shorter than two.
            for (char c : item.title + "\n" + item.author + "\n" + item.text + "\n") {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                    word.push_back(c);
                    continue;
                }
                // `seen` lists a page once per word. Holders come out in ascending order because n
                // only grows.
                if (word.size() >= 2 && seen.insert(word).second) words[word].push_back(n);
                word.clear();
            }
            ++n;
        }
    std::string out = "// Written with the edition: every word of the texts and the pages that "
                      "hold it.\nwindow.nocturnixSearch = {\"pages\": [\n" +
                      pages + "],\n\"words\": {";
    bool first = true;
    // The std::map yields words in sorted order, so the same issue always gives the same script.
    for (const auto& [word, holders] : words) {
        out += std::string(first ? "\n" : ",\n") + json(word) + ":[";
        for (size_t i = 0; i < holders.size(); ++i)
            out += (i ? "," : "") + std::to_string(holders[i]);
        out += "]";
        first = false;
    }
    return out + "}};\n";
}

} // namespace edition
