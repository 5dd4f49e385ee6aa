// Takes the terminal, draws, then leaves through exit() without giving it back, or with
// `o` typed, by a stack overflow: the terminal must come back all the same.
#include <cstdlib>
#include <string>

#include "hosts/terminal/session.h"
#include "hosts/tty/tty_link.h"
#include "platform/dos.h"
#include "platform/host.h"

namespace {

volatile int g_depth_limit = 1 << 30;

// Recurses until the stack is gone (the limit is never reached).
int overflow(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_depth_limit) return frame[0];
    return overflow(depth + 1) + frame[0];
}

} // namespace

int main() {
    term::Capabilities caps;
    std::string error;
    if (!term::capabilities_from_environment(term::read_environment(), caps, error)) return 2;
    tty::TtyLink link;
    if (!link.open(term::link_modes(caps), nullptr)) return 1;
    term::Session session(link, caps, "exit_helper");
    session.start();
    dos::attach_host(&session);
    dos::cprintf("blink");
    session.present();
    if (dos::getch() == 'o') return overflow(0);
    std::exit(3);
}
