// Takes the terminal, draws, then leaves through exit() without giving it back: the
// terminal must come back all the same.
#include <cstdlib>
#include <string>

#include "hosts/terminal/session.h"
#include "hosts/tty/tty_link.h"
#include "platform/dos.h"
#include "platform/host.h"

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
    dos::getch();
    std::exit(3);
}
