// Idle detection. The reader's loops poll the keyboard and the pointer without
// pause; the host must learn when such a loop has nothing to do, so that it can
// block until input comes (or, headless, deliver its next scripted step).
#pragma once

namespace dos {

// Polls in a row without any change before the program counts as spinning. More
// than one loop pass (a pass polls twice), so that the end of one loop followed by
// the first poll of the next is not taken for waiting.
constexpr int kQuietPollsBeforeIdle = 8;

// One input poll: kbhit() with no key waiting, or a pointer status read
// (`pointer_read`). Calls host()->poll(pointer_read); when Machine::activity has
// not changed for kQuietPollsBeforeIdle polls in a row, calls host()->idle(), then
// host()->poll(pointer_read) again so that the host knows what this poll's caller is
// about to read. Does nothing without a host.
void input_poll(bool pointer_read);

} // namespace dos
