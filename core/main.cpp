#include "core/main.h"

// Filled in by the reader's start-up, loop and shutdown.
int NocturnixMain() { return 0; }
