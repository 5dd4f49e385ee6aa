// Writing the edition out: the web edition as a folder of static files, the e-book as
// one EPUB 3 file.
#pragma once
#include <string>

#include "tools/edition/issue_model.h"

namespace edition {

// Writes the site into `folder`: index.html, a page for each item, pictures.html, the
// pictures, the style sheet and the search (from `site`: style.css, search.js). A
// folder that holds anything else than an earlier edition is refused untouched.
bool write_web(const Issue& issue, const std::string& site, const std::string& folder,
               std::string& error);

// Writes the e-book into `file` (through a temporary file beside it), its style sheet
// from `site`/book.css.
bool write_book(const Issue& issue, const std::string& site, const std::string& file,
                std::string& error);

} // namespace edition
