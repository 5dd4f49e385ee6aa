// The words that stand in for the pictures: for each ANSI piece, full-screen
// picture and VGA picture, its title, its artist and what it shows. Kept with the
// content (content/descriptions.txt), copied into the issue folder beside ZEB1.DAT.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace descriptions {

// The file's name in the issue folder and in content/.
inline constexpr const char kFileName[] = "descriptions.txt";

struct Description {
    std::string source; // "ansi/05-vexkirra.ans", "pictures/menu1.pic", "ZEB6.DAT"
    std::string title;
    std::string artist;
    std::string shows; // one paragraph: the lines of the entry joined by spaces
};

// Reads the entries of a descriptions file (UTF-8). False, with "NAME:LINE: what is
// wrong" in `error`, for an entry without its three fields, a field out of order, an
// empty field or a source named twice.
bool parse(std::string_view text, std::string_view file_name, std::vector<Description>& out,
           std::string& error);

// Reads and parses a file; false with the reason when it cannot be read or parsed.
bool load(const std::string& path, std::vector<Description>& out, std::string& error);

// The entry of `source`, or null.
const Description* find(const std::vector<Description>& all, std::string_view source);

// The entry of the ANSI piece of Item number n ("ansi/NN-....ans"), or null.
const Description* find_ansi(const std::vector<Description>& all, int item_number);

} // namespace descriptions
