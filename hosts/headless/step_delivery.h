// One step of a script delivered into the machine, by every host that plays scripts
// (the headless runner, and the web page's `?steps=` link). The host keeps the clock
// (waits) and decides when the next step may come.
#pragma once
#include <optional>

#include "hosts/headless/script.h"

namespace headless {

// What a delivered step asks of the host that plays it.
struct StepOutcome {
    bool key_taken = false;          // a key went into the BIOS buffer (a full one drops it)
    bool pointer_changed = false;    // the program must read the pointer before more comes
    int release_button = 0;          // a click: the button to let go once its press was read
    std::optional<int> child_status; // a child step: what the next child program returns
};

// Delivers `step`, which is no wait: a key into the BIOS buffer, the wheel and the
// pointer's moves and buttons to the mouse driver; a click presses its button.
StepOutcome apply_step(const Step& step);

// Lets go of `button` where the pointer stands: the second half of a click.
void release_button(int button);

} // namespace headless
