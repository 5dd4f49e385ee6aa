// Idle detection. The reader's loops poll the keyboard and the pointer without
// pause; the host must learn when such a loop has nothing to do, so that it can
// block until input comes (or, headless, deliver its next scripted step).
#pragma once

namespace dos {

// One input poll: kbhit() with no key waiting, or a pointer status read
// (`pointer_read`). Calls host()->poll(pointer_read); when Machine::activity has
// not changed for two polls in a row, calls host()->idle(). Does nothing without a
// host.
void input_poll(bool pointer_read);

} // namespace dos
