// The catalogue: the toolbar sections, their items with what each does and its
// caption, and the byte offset of each item's record in the content data file. The
// tables are made at build time from program/catalogue.txt, the one copy.
#pragma once
#include <cstdint>

// What choosing an item does.
enum class ItemKind : uint8_t {
    kArticle, // opens its record in the article viewer (ShowArticle)
    kAnsi,    // plays its record in the ANSI art viewer (ShowAAscii)
    kPicture, // shows the VGA picture (ShowAPic); reads no record
    kDesign,  // switches the menu design (GoMenu1 ...); reads no record
};

// kSections, kMaxItems (items a section can hold) and kItems; TBStrings, TBLOCX, NumSelect and SELStrings by section (slots
// beyond a section's item count hold empty text); TextOff by Item number, entry n - 1
// for Item number n, 0 for an item that reads no record and for numbers without an
// item; kItemKinds by Item number.
#include "program/catalogue_table.inc"

constexpr int kMaxItemNumbers = kSections * kMaxItems; // 99

// Name of the content data file, relative to the current directory.
extern const char* const datafile1;

// Item number of section s, item t (both 1-based): the items of the sections before
// s, plus t.
constexpr int16_t item_number(int s, int t) {
    int n = 0;
    for (int i = 0; i < s - 1; ++i)
        n += NumSelect[i];
    return static_cast<int16_t>(n + t);
}

// Section and item (1-based) of an Item number; both 0 for a number outside the
// catalogue.
struct ItemPlace {
    int section = 0;
    int item = 0;
};
constexpr ItemPlace item_place(int n) {
    for (int s = 1; s <= kSections; ++s) {
        const int first = item_number(s, 1);
        if (n >= first && n < first + NumSelect[s - 1]) return {s, n - first + 1};
    }
    return {};
}

// What Item number n (1 to kItems) does.
constexpr ItemKind item_kind(int n) {
    return kItemKinds[n - 1];
}

// Whether an item of this kind reads its record from the content data file.
constexpr bool reads_record(ItemKind kind) {
    return kind == ItemKind::kArticle || kind == ItemKind::kAnsi;
}

// The bytes the record of Item number n may take, End markers included: from its
// first byte up to and including the next offset in file order among the items that
// read a record. -1 for the record that lies last in the file, which has no limit,
// and for an item that reads no record.
constexpr int32_t record_room(int n) {
    if (n < 1 || n > kItems || !reads_record(item_kind(n))) return -1;
    const int32_t own = TextOff[n - 1];
    int32_t next = -1;
    for (int m = 1; m <= kItems; ++m) {
        const int32_t other = TextOff[m - 1];
        if (reads_record(item_kind(m)) && other > own && (next < 0 || other < next)) next = other;
    }
    return next < 0 ? -1 : next - own;
}

// The most bytes one record can take, End markers included: the largest room of any
// record, and at least a whole Article buffer. The last record in the file has no
// neighbour to end it, so every read of a record stops here at the latest: a field
// that runs on counts as ended.
int32_t largest_record();
