// What a presented frame shows of the machine besides the cells' contents: the live
// hosts keep the mark of the frame they last presented and compare it with a new one,
// to tell cheaply whether anything changed.
#pragma once
#include <cstdint>

namespace dos {

struct ScreenMark {
    uint64_t video_changes = 0; // counts writes to video memory
    int rows = 0, cursor_x = 0, cursor_y = 0, cursor_shape = 0;
    int mouse_x = 0, mouse_y = 0, hide_level = 0;
    bool pointer = false; // the pointer is drawn (pointer_visible)
    bool operator==(const ScreenMark&) const = default;
};

ScreenMark screen_mark();

} // namespace dos
