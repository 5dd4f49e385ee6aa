#include "tests/pictures/pictures.h"

namespace picture_tables {

namespace {

// The tables exactly as the picture routines hold them: `const Table k<routine>`.
#include "picture_tables_for_tests.inc"

} // namespace

// The text mode follows from the rows shown: 64 is 80x50, 3 is 80x25.
const Entry kAll[kCount] = {
#define PICTURE(routine, name, rows, first, last, kind)                                            \
    {#routine, k##routine, routine, (rows) == 50 ? 64 : 3, rows, first, last},
#include "picture_list.inc"
#undef PICTURE
};

} // namespace picture_tables
