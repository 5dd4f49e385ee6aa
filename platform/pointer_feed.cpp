#include "platform/pointer_feed.h"

#include "platform/machine.h"

namespace dos {

bool PointerFeed::deliver(bool waiting) {
    const MouseState& mouse = machine().mouse;
    if (waiting) unread_ = read_ = false;
    bool delivered = false;
    while (!queue_.empty()) {
        const PointerInput& input = queue_.front();
        const bool change = input.must_be_read || (input.buttons & 7) != mouse.buttons;
        if (change && unread_) break;
        mouse_input(input.x, input.y, input.buttons);
        mouse_wheel(input.wheel);
        unread_ = unread_ || change;
        queue_.pop_front();
        delivered = true;
    }
    return delivered;
}

void PointerFeed::push_wheel(int notches) {
    const MouseState& mouse = machine().mouse;
    PointerInput input{mouse.x, mouse.y, mouse.buttons};
    if (!queue_.empty()) input = queue_.back();
    input.wheel = notches;
    input.must_be_read = false;
    queue_.push_back(input);
}

void PointerFeed::clear() {
    queue_.clear();
    unread_ = read_ = false;
}

} // namespace dos
