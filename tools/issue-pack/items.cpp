/*
 * Gives the packer what it prints and places for an Item number: the kind's name, its toolbar and
 * item captions, the number a source name starts with, and where its record starts.
 */
#include "tools/issue-pack/items.h"

#include <cctype>

namespace issue_pack {

const char* kind_name(ItemKind kind) {
    switch (kind) {
    case ItemKind::kArticle: return "article";
    case ItemKind::kAnsi: return "ansi";
    case ItemKind::kPicture: return "picture";
    case ItemKind::kDesign: return "design";
    }
    return "?";
}

std::string item_caption(int n) {
    const ItemPlace place = item_place(n);
    // Section 0 from item_place marks a number outside the catalogue; the caption tables are
    // indexed by section - 1, so it is answered before any lookup.
    if (place.section == 0) return "not in the catalogue";
    return std::string(TBStrings[place.section - 1]) + " / " +
           SELStrings[place.section - 1][place.item - 1];
}

int name_item(const std::string& name) {
    // "07-x" gives 7; "7-x", "07x" and "07-" give -1.
    if (name.size() < 4 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1])) || name[2] != '-')
        return -1;
    return (name[0] - '0') * 10 + (name[1] - '0');
}

int64_t record_start(int n) {
    return int64_t{TextOff[n - 1]} + 1;
}

} // namespace issue_pack
