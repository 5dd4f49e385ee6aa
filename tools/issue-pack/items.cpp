#include "tools/issue-pack/items.h"

#include <cctype>

#include "program/catalogue.h"

namespace issue_pack {

bool item_place(int n, int& section, int& item) {
    for (int s = 1; s <= kSections; ++s) {
        const int first = item_number(s, 1);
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
    if (!item_place(n, s, t)) return Kind::kNone;
    switch (s) {
    case 1: return t <= 2 ? Kind::kArticle : Kind::kAnsi;
    case 2: return t <= 7 ? Kind::kAnsi : Kind::kNone; // item 8 is the VGA picture
    case 8: return Kind::kAnsi;
    case 9: return Kind::kNone; // design switches
    default: return Kind::kArticle;
    }
}

const char* kind_name(Kind kind) {
    switch (kind) {
    case Kind::kArticle: return "article";
    case Kind::kAnsi: return "ansi";
    default: return "none";
    }
}

std::string item_caption(int n) {
    int s = 0, t = 0;
    if (!item_place(n, s, t)) return "not in the catalogue";
    return std::string(TBStrings[s - 1]) + " / " + SELStrings[s - 1][t - 1];
}

int name_item(const std::string& name) {
    if (name.size() < 4 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1])) || name[2] != '-')
        return -1;
    return (name[0] - '0') * 10 + (name[1] - '0');
}

int64_t record_start(int n) {
    return int64_t{TextOff[n - 1]} + 1;
}

int64_t record_room(int n) {
    const int64_t own = TextOff[n - 1];
    int64_t next = -1;
    for (int m = 1; m <= kItems; ++m) {
        if (item_kind(m) == Kind::kNone) continue;
        const int64_t other = TextOff[m - 1];
        if (other > own && (next < 0 || other < next)) next = other;
    }
    return next < 0 ? -1 : next - own;
}

} // namespace issue_pack
