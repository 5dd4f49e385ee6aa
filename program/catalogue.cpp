#include "program/catalogue.h"

#include <algorithm>
#include <string_view>

#include "program/state.h"

const char* const datafile1 = "ZEB1.DAT";

namespace {

// The toolbar captions stand on one row, in order, apart, within its 80 columns.
constexpr bool toolbar_fits() {
    int free_from = 1;
    for (int s = 0; s < kSections; ++s) {
        if (TBLOCX[s] < free_from) return false;
        free_from = TBLOCX[s] + static_cast<int>(std::string_view(TBStrings[s]).size()) + 1;
    }
    return free_from <= 81;
}
static_assert(toolbar_fits(), "toolbar captions overlap or run off the row");
// Source files and records are named by two-digit Item numbers.
static_assert(kItems <= 99, "Item numbers have two digits");

constexpr int32_t kLargestRecord = [] {
    int32_t room = 0;
    for (int n = 1; n <= kItems; ++n)
        room = std::max(room, record_room(n));
    // Title, author, a text of every row of the buffer closed by CR LF, three End markers.
    return std::max(room, 2 * kFieldLen + kBufferRows * (kBufferCols + 2) + 3);
}();

} // namespace

int32_t largest_record() {
    return kLargestRecord;
}
