/*
 * Defines the one Program state; reset rebuilds it from member defaults, ClearBuffer space-fills
 * the Article fields.
 */
#include "program/state.h"

#include <cstring>

ProgramState state;

void reset_state() {
    state = ProgramState{};
}

void ClearBuffer() {
    std::memset(state.Buffer, ' ', sizeof state.Buffer);
    std::memset(state.Title, ' ', sizeof state.Title);
    std::memset(state.Author, ' ', sizeof state.Author);
    state.lastline = 0;
}
