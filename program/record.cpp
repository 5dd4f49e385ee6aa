/*
 * Seeks the content data file one byte past the current Item number's catalogue offset.
 */
#include "program/record.h"

#include <cstdio>

#include "program/state.h"

bool seek_record() {
    if (!state.dfp || state.article < 1 || state.article > kMaxItemNumbers) return false;
    return std::fseek(state.dfp, static_cast<long>(TextOff[state.article - 1]) + 1, SEEK_SET) == 0;
}
