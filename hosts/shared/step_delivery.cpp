/*
 * Delivers script steps into the machine and paces them with StepQueue. apply_step sends keys to
 * the BIOS buffer and pushes each pointer state into the PointerFeed as one the program must read,
 * delivering it at once. deliver_due walks the queue on the host's clock and stops while the feed
 * holds, a wait runs, or a pointer step must wait for earlier keys to be taken. A click is split:
 * its press goes in at once, and its release is queued to go first once the feed stops holding.
 */
#include "hosts/shared/step_delivery.h"

#include "platform/machine.h"

namespace script {

StepOutcome apply_step(const Step& step, dos::PointerFeed& pointer) {
    const dos::MouseState& mouse = dos::machine().mouse;
    StepOutcome outcome;
    auto to = [&pointer](int x, int y, int buttons) {
        pointer.push({x, y, buttons, 0, /*must_be_read=*/true});
        pointer.deliver(false);
    };
    switch (step.kind) {
    case StepKind::kKey: outcome.key_taken = dos::push_key(step.key); break;
    case StepKind::kChild: outcome.child_status = step.status; break;
    case StepKind::kWheel: dos::mouse_wheel(step.notches); break;
    case StepKind::kMove: to(step.x, step.y, mouse.buttons); break;
    case StepKind::kPress: to(mouse.x, mouse.y, mouse.buttons | step.button); break;
    case StepKind::kRelease: to(mouse.x, mouse.y, mouse.buttons & ~step.button); break;
    case StepKind::kClick:
        to(step.x, step.y, mouse.buttons | step.button);
        outcome.release_button = step.button;
        break;
    case StepKind::kWait: break;
    }
    return outcome;
}

void release_button(int button, dos::PointerFeed& pointer) {
    const dos::MouseState& mouse = dos::machine().mouse;
    pointer.push({mouse.x, mouse.y, mouse.buttons & ~button, 0, /*must_be_read=*/true});
    pointer.deliver(false);
}

namespace {

bool is_pointer_step(StepKind kind) {
    return kind == StepKind::kMove || kind == StepKind::kPress || kind == StepKind::kRelease ||
           kind == StepKind::kClick || kind == StepKind::kWheel;
}

// Keys the program has not taken yet: in the BIOS buffer, or the second half of an
// extended key.
bool keys_untaken() {
    const dos::Machine& m = dos::machine();
    return !m.keys.empty() || m.pending_scan >= 0;
}

} // namespace

bool StepQueue::waits_for_keys() const {
    return !release_pending_ && next_ < steps_.size() && is_pointer_step(steps_[next_].kind) &&
           !keys_passed_ && keys_untaken();
}

int StepQueue::deliver_due(int64_t now_ms, bool waiting) {
    if (waiting) {
        pointer_.deliver(true); // counts as a read: the hold ends
        keys_passed_ = true;
    }
    int delivered = 0;
    while (!pointer_.holding()) {
        if (release_pending_) {
            release_pending_ = false;
            release_button(release_button_, pointer_);
            last_delivery_ms_ = now_ms;
            // The release ends this call's delivery as soon as it goes in.
            return delivered + 1;
        }
        if (next_ == steps_.size() || due_ms_ > now_ms) return delivered;
        if (waits_for_keys()) return delivered;
        const Step& step = steps_[next_++];
        if (step.kind == StepKind::kWait) {
            // The wait's due time counts from now; the next pass returns while it lies ahead.
            due_ms_ = now_ms + step.ms;
            continue;
        }
        // A new key in the buffer means the program has not passed over it yet, so following
        // pointer steps wait for the keys again.
        if (step.kind == StepKind::kKey) keys_passed_ = false;
        ++delivered;
        last_delivery_ms_ = now_ms;
        const StepOutcome outcome = apply_step(step, pointer_);
        if (outcome.key_taken) ++keys_pushed_;
        if (outcome.child_status) child_status_ = outcome.child_status;
        if (outcome.release_button != 0) {
            release_pending_ = true;
            release_button_ = outcome.release_button;
        }
    }
    return delivered;
}

std::optional<int> StepQueue::take_child_status() {
    std::optional<int> status = child_status_;
    // Reset so the status applies to one child program only.
    child_status_.reset();
    return status;
}

} // namespace script
