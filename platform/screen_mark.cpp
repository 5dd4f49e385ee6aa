/*
 * Copies the machine's video-change count, row count, cursor and pointer position and hide level
 * into a ScreenMark, with visibility taken from pointer_visible.
 */
#include "platform/screen_mark.h"

#include "platform/machine.h"
#include "platform/pointer_view.h"

namespace dos {

ScreenMark screen_mark() {
    const Machine& m = machine();
    ScreenMark s;
    s.video_changes = m.video_changes;
    s.rows = m.rows;
    s.cursor_x = m.cursor_x;
    s.cursor_y = m.cursor_y;
    s.cursor_shape = m.cursor_shape;
    s.mouse_x = m.mouse.x;
    s.mouse_y = m.mouse.y;
    s.hide_level = m.mouse.hide_level;
    s.pointer = pointer_visible();
    return s;
}

} // namespace dos
