// --info: what a file's SAUCE record says, for people.
#pragma once
#include <string>
#include <string_view>

namespace ansiview {

// The description of the file `data` named `name`: its name, then an indented line a
// field (title, author, group, date, size, type, width, flags, font, comments), or a
// line saying it has no record or a damaged one. Text is code page 437 shown as UTF-8;
// the name is made safe to show.
std::string describe(const std::string& name, std::string_view data);

} // namespace ansiview
