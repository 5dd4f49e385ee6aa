#include "platform/pointer_feed.h"

#include <algorithm>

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

int PointerFeed::buttons_before(size_t i) const {
    return i == 0 ? machine().mouse.buttons : queue_[i - 1].buttons & 7;
}

bool PointerFeed::is_change(size_t i) const {
    return queue_[i].must_be_read || (queue_[i].buttons & 7) != buttons_before(i);
}

void PointerFeed::push(const PointerInput& input) {
    PointerInput next = input;
    int changes = 0;
    for (size_t i = 0; i < queue_.size(); ++i)
        changes += is_change(i) ? 1 : 0;
    if (changes >= kMaxWaitingChanges) {
        next.must_be_read = false; // full: what comes is no state that must be seen
        // A change: the newest state takes the place of the last change, and of the move
        // behind it.
        if ((next.buttons & 7) != (queue_.back().buttons & 7)) {
            while (changes >= kMaxWaitingChanges) {
                next.wheel += queue_.back().wheel;
                if (is_change(queue_.size() - 1)) --changes;
                queue_.pop_back();
            }
        }
    }
    queue_.push_back(next);
    // A move behind a move takes its place; the notches add up, as far as the driver's
    // counter goes. One that goes in where the pointer is by then keeps the place of the
    // one before it.
    while (queue_.size() >= 2 && !is_change(queue_.size() - 1) && !is_change(queue_.size() - 2)) {
        PointerInput newer = queue_.back();
        queue_.pop_back();
        const PointerInput& older = queue_.back();
        newer.wheel = std::clamp(newer.wheel + older.wheel, -128, 127);
        if (newer.in_place) {
            newer.x = older.x;
            newer.y = older.y;
            newer.in_place = older.in_place;
        }
        queue_.back() = newer;
    }
}

void PointerFeed::push_device(const PointerInput& input) {
    const PointerInput before = last();
    const bool press = (input.buttons & ~before.buttons & 7) != 0;
    if (press && (input.x != before.x || input.y != before.y))
        push({input.x, input.y, before.buttons & 7, 0, /*must_be_read=*/true});
    push(input);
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
    push(input);
}

void PointerFeed::push_wheel(int notches) {
    PointerInput input = last();
    input.wheel = notches;
    push(input);
}

void PointerFeed::clear() {
    queue_.clear();
    unread_ = read_ = false;
}

} // namespace dos
