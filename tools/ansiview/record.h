// A piece recorded as it plays (--record): headless on the virtual clock, at the
// console's output speed, into an animated GIF.
#pragma once
#include <string_view>

#include "tools/ansiview/ansiview_args.h"

namespace ansiview {

// Plays `art` into the GIF the arguments name, with a progress line on a terminal's
// standard error; 0 when written, else 1 with a message on standard error.
int record(const Args& args, std::string_view art);

} // namespace ansiview
