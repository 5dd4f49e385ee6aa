#include "hosts/shared/step_delivery.h"

#include "platform/machine.h"

namespace script {

StepOutcome apply_step(const Step& step) {
    const dos::MouseState& mouse = dos::machine().mouse;
    StepOutcome outcome;
    auto pointer = [&outcome](int x, int y, int buttons) {
        dos::mouse_input(x, y, buttons);
        outcome.pointer_changed = true;
    };
    switch (step.kind) {
    case StepKind::kKey: outcome.key_taken = dos::push_key(step.key); break;
    case StepKind::kChild: outcome.child_status = step.status; break;
    case StepKind::kWheel: dos::mouse_wheel(step.notches); break;
    case StepKind::kMove: pointer(step.x, step.y, mouse.buttons); break;
    case StepKind::kPress: pointer(mouse.x, mouse.y, mouse.buttons | step.button); break;
    case StepKind::kRelease: pointer(mouse.x, mouse.y, mouse.buttons & ~step.button); break;
    case StepKind::kClick:
        pointer(step.x, step.y, mouse.buttons | step.button);
        outcome.release_button = step.button;
        break;
    case StepKind::kWait: break;
    }
    return outcome;
}

void release_button(int button) {
    const dos::MouseState& mouse = dos::machine().mouse;
    dos::mouse_input(mouse.x, mouse.y, mouse.buttons & ~button);
}

int StepQueue::deliver_due(int64_t now_ms) {
    int delivered = 0;
    while (!held_) {
        if (release_pending_) {
            release_pending_ = false;
            release_button(release_button_);
            held_ = true;
            last_delivery_ms_ = now_ms;
            return delivered + 1;
        }
        if (next_ == steps_.size() || due_ms_ > now_ms) return delivered;
        const Step& step = steps_[next_++];
        if (step.kind == StepKind::kWait) {
            due_ms_ = now_ms + step.ms;
            continue;
        }
        ++delivered;
        last_delivery_ms_ = now_ms;
        const StepOutcome outcome = apply_step(step);
        if (outcome.key_taken) ++keys_pushed_;
        if (outcome.child_status) child_status_ = outcome.child_status;
        if (outcome.pointer_changed) held_ = true;
        if (outcome.release_button != 0) {
            release_pending_ = true;
            release_button_ = outcome.release_button;
        }
    }
    return delivered;
}

std::optional<int> StepQueue::take_child_status() {
    std::optional<int> status = child_status_;
    child_status_.reset();
    return status;
}

} // namespace script
