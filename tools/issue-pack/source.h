// Turning one source file into the bytes of its record. Pure: bytes in, record or a
// placed error out, so the parsers can be driven by tests and fuzzers alike.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace issue_pack {

struct ParsedSource {
    bool ok = false;
    std::string record; // the record as it goes into the data file, End markers included
    std::string title;  // code page 437 bytes; articles only
    std::string author;
    std::string error; // "file:line:column: what is wrong" when !ok
    std::vector<std::string> warnings;
};

// An article: UTF-8 text with a "Title: " line, an "Author: " line, an empty line and
// the body. The record is title, 0xFA, author, 0xFA, body with CR LF line ends, 0xFA;
// every character is converted to code page 437.
ParsedSource parse_article(std::string_view file_name, std::string_view utf8);

// ANSI art: code page 437 bytes passed on as they are, closed by 0xFA.
ParsedSource parse_ansi(std::string_view file_name, std::string_view bytes);

} // namespace issue_pack
