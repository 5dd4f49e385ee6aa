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
        if (input.in_place)
            mouse_input(mouse.x, mouse.y, input.buttons);
        else
            mouse_input(input.x, input.y, input.buttons);
        mouse_wheel(input.wheel);
        unread_ = unread_ || change;
        queue_.pop_front();
        delivered = true;
    }
    return delivered;
}

void PointerFeed::push_device(const PointerInput& input) {
    const PointerInput before = last();
    const bool press = (input.buttons & ~before.buttons & 7) != 0;
    if (press && (input.x != before.x || input.y != before.y))
        queue_.push_back({input.x, input.y, before.buttons & 7, 0, /*must_be_read=*/true});
    queue_.push_back(input);
}

PointerInput PointerFeed::last() const {
    const MouseState& mouse = machine().mouse;
    PointerInput input{mouse.x, mouse.y, mouse.buttons};
    if (!queue_.empty()) input = queue_.back();
    input.wheel = 0;
    input.must_be_read = false;
    return input;
}

void PointerFeed::push_buttons(int buttons) {
    PointerInput input = last();
    input.buttons = buttons;
    input.in_place = true;
    queue_.push_back(input);
}

void PointerFeed::push_wheel(int notches) {
    PointerInput input = last();
    input.wheel = notches;
    queue_.push_back(input);
}

void PointerFeed::clear() {
    queue_.clear();
    unread_ = read_ = false;
}

} // namespace dos
