#include "hosts/web/step_player.h"

#include "hosts/headless/step_delivery.h"
#include "platform/machine.h"

namespace web {

using headless::StepKind;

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
            headless::release_button(release_button_);
            waiting_read_ = true;
            return true;
        }
        if (next_ == steps_.size() || due_ms_ > now_ms) return delivered;
        const headless::Step& step = steps_[next_++];
        if (step.kind == StepKind::kWait) {
            due_ms_ = now_ms + step.ms;
            continue;
        }
        delivered = true;
        const headless::StepOutcome outcome = headless::apply_step(step);
        if (outcome.child_status) child_status_ = outcome.child_status;
        if (outcome.pointer_changed) waiting_read_ = true;
        if (outcome.release_button != 0) {
            release_pending_ = true;
            release_button_ = outcome.release_button;
        }
    }
    return delivered;
}

} // namespace web
