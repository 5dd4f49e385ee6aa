#include "core/state.h"

ProgramState state;

void reset_state() {
    state = ProgramState{};
}
