// The anchor for terminal bytes: ncurses (xterm-256color, the 16 VGA colours as 128
// colour pairs, bright through bold) drawing a frame into memory. Kept apart from
// the platform's headers, whose conio names clash with curses' macros.
#pragma once
#include <cstddef>
#include <memory>

#include "hosts/terminal/renderer.h"

namespace bench {

class CursesScreen {
  public:
    CursesScreen();
    ~CursesScreen();
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;
    // The bytes ncurses writes to show `frame` after what it showed before.
    size_t show(const term::Frame& frame);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace bench
