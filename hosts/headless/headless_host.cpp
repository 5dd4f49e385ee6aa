#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cstdint>

#include "hosts/headless/step_delivery.h"
#include "platform/machine.h"

namespace headless {

HeadlessHost::HeadlessHost(std::vector<Step> steps, int64_t settle_ms, int64_t stall_ms)
    : steps_(std::move(steps)), settle_ms_(settle_ms), stall_ms_(stall_ms) {}

// Notes when the program has taken keys from the buffer since the host last looked.
void HeadlessHost::note_keys_taken() {
    const uint64_t taken = keys_pushed_ - dos::machine().keys.size();
    if (taken != keys_taken_) {
        keys_taken_ = taken;
        last_taken_ms_ = now_ms_;
    }
}

// How long the script has been through and the program has taken no key; -1 while
// steps remain or a last wait runs.
int64_t HeadlessHost::quiet_ms() const {
    if (!script_done()) return -1;
    return now_ms_ - std::max({last_delivery_ms_, due_ms_, last_taken_ms_});
}

// Every move of the virtual clock goes through here, so a listener sees them all.
void HeadlessHost::advance_to(int64_t ms) {
    if (ms <= now_ms_) return;
    if (clock_listener_) clock_listener_(now_ms_, ms);
    now_ms_ = ms;
}

// A pointer change was delivered: the program reads it before anything else arrives.
void HeadlessHost::pause_for_pointer() {
    last_delivery_ms_ = now_ms_;
    paused_ = true;
    seen_ = false;
}

// Delivers the steps that are due now, in order, until one changes the pointer: the
// program must read that state before anything else arrives. A wait counts from the
// moment delivery reaches it. Returns how many steps were delivered (waits not counted).
int HeadlessHost::deliver_due() {
    int delivered = 0;
    while (!paused_) {
        if (release_pending_) {
            release_pending_ = false;
            release_button(release_button_);
            pause_for_pointer();
            return delivered + 1;
        }
        if (next_ == steps_.size() || due_ms_ > now_ms_) return delivered;
        const Step& step = steps_[next_++];
        if (step.kind == StepKind::kWait) {
            due_ms_ = now_ms_ + step.ms;
            continue;
        }
        ++delivered;
        last_delivery_ms_ = now_ms_;
        const StepOutcome outcome = apply_step(step);
        if (outcome.key_taken) ++keys_pushed_;
        if (outcome.child_status) child_status_ = *outcome.child_status;
        if (outcome.pointer_changed) pause_for_pointer();
        if (outcome.release_button != 0) {
            release_pending_ = true;
            release_button_ = outcome.release_button;
        }
    }
    return delivered;
}

void HeadlessHost::poll(bool pointer_read) {
    note_keys_taken();
    // Keys still waiting in the buffer are work the program has yet to do.
    if (dos::machine().keys.empty() && quiet_ms() >= settle_ms_) throw RunEnded{};
    if (paused_ && !seen_) {
        // This read shows the program the pointer change; delivery goes on after it.
        if (pointer_read) seen_ = true;
        return;
    }
    paused_ = false;
    deliver_due();
    // A change delivered just before a pointer read is seen by that very read.
    if (paused_ && pointer_read) seen_ = true;
}

size_t HeadlessHost::output_run_limit() {
    // What a key test's poll(false) would do now: end the run, or deliver a step.
    const bool would_end = dos::machine().keys.empty() && quiet_ms() >= settle_ms_;
    const bool would_deliver =
        (!paused_ || seen_) && (release_pending_ || (next_ < steps_.size() && due_ms_ <= now_ms_));
    return would_end || would_deliver ? 1 : SIZE_MAX;
}

void HeadlessHost::idle() {
    // Nothing else will happen until input comes: a pending pointer read is not awaited,
    // or a program that never reads the pointer would wait forever.
    paused_ = false;
    for (;;) {
        if (deliver_due() > 0) return;
        if (!steps_left()) {
            advance_to(due_ms_);
            throw RunEnded{};
        }
        advance_to(due_ms_);
    }
}

void HeadlessHost::sleep_ms(int ms) {
    note_keys_taken();
    const int64_t end = now_ms_ + std::max(ms, 0);
    for (;;) {
        deliver_due();
        if (paused_ || !steps_left() || due_ms_ > end) break;
        advance_to(due_ms_);
    }
    advance_to(end);
    deliver_due();
    if (quiet_ms() >= stall_ms_) {
        stalled_ = true;
        throw RunEnded{};
    }
}

int HeadlessHost::run_child(const std::string& file, const std::vector<std::string>& argv) {
    deliver_due(); // a `child` step due now applies even if the program has not polled yet
    runs_.push_back({file, argv});
    int status = child_status_;
    child_status_ = 0;
    return status;
}

} // namespace headless
