// Takes the terminal, draws, then leaves through exit() without restoring: the
// terminal must come back all the same.
#include <cstdlib>

#include "hosts/terminal/terminal_host.h"
#include "platform/dos.h"
#include "platform/host.h"

int main() {
    term::TerminalHost host(term::HostOptions{});
    if (!host.start(nullptr)) return 1;
    dos::attach_host(&host);
    dos::cprintf("blink");
    host.present();
    dos::getch();
    std::exit(3);
}
