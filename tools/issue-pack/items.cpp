#include "tools/issue-pack/items.h"

#include "program/catalogue.h"

namespace issue_pack {

bool item_place(int n, int& section, int& item) {
    for (int s = 1; s <= kSections; ++s) {
        const int first = ItemNumber(s, 1);
        if (n >= first && n < first + NumSelect[s - 1]) {
            section = s;
            item = n - first + 1;
            return true;
        }
    }
    return false;
}

Kind item_kind(int n) {
    int s = 0, t = 0;
    if (!item_place(n, s, t)) return Kind::None;
    switch (s) {
    case 1: return t <= 2 ? Kind::Article : Kind::Ansi;
    case 2: return t <= 7 ? Kind::Ansi : Kind::None; // item 8 is the VGA picture
    case 8: return Kind::Ansi;
    case 9: return Kind::None; // design switches
    default: return Kind::Article;
    }
}

const char* kind_name(Kind kind) {
    switch (kind) {
    case Kind::Article: return "article";
    case Kind::Ansi: return "ansi";
    default: return "none";
    }
}

std::string item_caption(int n) {
    int s = 0, t = 0;
    if (!item_place(n, s, t)) return "not in the catalogue";
    return std::string(TBStrings[s - 1]) + " / " + SELStrings[s - 1][t - 1];
}

int64_t record_start(int n) {
    return int64_t{TextOff[n - 1]} + 1;
}

int64_t record_room(int n) {
    const int64_t own = TextOff[n - 1];
    int64_t next = -1;
    for (int m = 1; m <= kItems; ++m) {
        if (item_kind(m) == Kind::None) continue;
        const int64_t other = TextOff[m - 1];
        if (other > own && (next < 0 || other < next)) next = other;
    }
    return next < 0 ? -1 : next - own;
}

} // namespace issue_pack
