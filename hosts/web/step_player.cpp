#include "hosts/web/step_player.h"

#include "platform/machine.h"

namespace web {

using headless::StepKind;

void StepPlayer::apply_mouse(int x, int y, int buttons) {
    dos::mouse_input(x, y, buttons);
    waiting_read_ = true;
}

std::optional<int> StepPlayer::take_child_status() {
    std::optional<int> status = child_status_;
    child_status_.reset();
    return status;
}

std::optional<int64_t> StepPlayer::next_due(int64_t now_ms) const {
    if (!playing(now_ms) || waiting_read_ || release_pending_) return std::nullopt;
    return due_ms_;
}

bool StepPlayer::deliver_due(int64_t now_ms) {
    if (!started_) {
        started_ = true;
        due_ms_ = now_ms;
    }
    const dos::MouseState& mouse = dos::machine().mouse;
    if (waiting_read_ && mouse.read_since_change) waiting_read_ = false;
    bool delivered = false;
    while (!waiting_read_) {
        if (release_pending_) {
            release_pending_ = false;
            apply_mouse(mouse.x, mouse.y, mouse.buttons & ~release_button_);
            return true;
        }
        if (next_ == steps_.size() || due_ms_ > now_ms) return delivered;
        const headless::Step& step = steps_[next_++];
        if (step.kind == StepKind::kWait) {
            due_ms_ = now_ms + step.ms;
            continue;
        }
        delivered = true;
        switch (step.kind) {
        case StepKind::kKey: dos::push_key(step.key); break;
        case StepKind::kChild: child_status_ = step.status; break;
        case StepKind::kWheel: dos::mouse_wheel(step.notches); break;
        case StepKind::kMove: apply_mouse(step.x, step.y, mouse.buttons); break;
        case StepKind::kPress: apply_mouse(mouse.x, mouse.y, mouse.buttons | step.button); break;
        case StepKind::kRelease: apply_mouse(mouse.x, mouse.y, mouse.buttons & ~step.button); break;
        case StepKind::kClick:
            apply_mouse(step.x, step.y, mouse.buttons | step.button);
            release_pending_ = true;
            release_button_ = step.button;
            break;
        case StepKind::kWait: break;
        }
    }
    return delivered;
}

} // namespace web
