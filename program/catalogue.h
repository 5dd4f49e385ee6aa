// The catalogue: nine toolbar sections, their items and captions, and the
// byte offset of each item's record in the content data file.
#pragma once
#include <cstdint>

constexpr int kSections = 9;
constexpr int kMaxItems = 11;
constexpr int kMaxItemNumbers = kSections * kMaxItems; // 99

extern const char* const TBStrings[kSections];
extern const int16_t TBLOCX[kSections];
extern const int16_t NumSelect[kSections];
extern const char* const SELStrings[kSections][kMaxItems];
// Entry n - 1 belongs to Item number n; its record starts one byte after it.
extern const int32_t TextOff[kMaxItemNumbers];

// The most bytes one record can take, End markers included: the widest room the offset
// table leaves between two records, and at least a whole Article buffer. The last
// record in the file has no neighbour to end it, so every read of a record stops here
// at the latest: a field that runs on counts as ended.
int32_t largest_record();

// Name of the content data file, relative to the current directory.
extern const char* const datafile1;

// Item number of section s, item t (both 1-based): the items of the sections before
// s, plus t.
int16_t item_number(int s, int t);
