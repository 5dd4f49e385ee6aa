#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cstdint>

#include "hosts/shared/step_delivery.h"
#include "platform/machine.h"

namespace headless {

HeadlessHost::HeadlessHost(std::vector<script::Step> steps, int64_t settle_ms, int64_t stall_ms)
    : queue_(std::move(steps)), settle_ms_(settle_ms), stall_ms_(stall_ms) {}

// Notes when the program has taken keys from the buffer since the host last looked.
void HeadlessHost::note_keys_taken() {
    const uint64_t taken = queue_.keys_pushed() - dos::machine().keys.size();
    if (taken != keys_taken_) {
        keys_taken_ = taken;
        last_taken_ms_ = now_ms_;
    }
}

// How long the script has been through and the program has taken no key; -1 while
// steps remain or a last wait runs.
int64_t HeadlessHost::quiet_ms() const {
    if (!script_done()) return -1;
    return now_ms_ - std::max({queue_.last_delivery_ms(), queue_.due_ms(), last_taken_ms_});
}

// Every move of the virtual clock goes through here, so a listener sees them all.
void HeadlessHost::advance_to(int64_t ms) {
    if (ms <= now_ms_) return;
    if (clock_listener_) clock_listener_(now_ms_, ms);
    now_ms_ = ms;
}

void HeadlessHost::poll(bool pointer_read) {
    note_keys_taken();
    // Keys still waiting in the buffer are work the program has yet to do.
    if (dos::machine().keys.empty() && quiet_ms() >= settle_ms_) throw RunEnded{};
    queue_.poll_begins();
    queue_.deliver_due(now_ms_);
    // A change delivered just now is seen by the read that follows this poll.
    if (pointer_read) queue_.pointer_read();
}

size_t HeadlessHost::output_run_limit() {
    // What a key test's poll(false) would do now: end the run, or deliver a step.
    const bool would_end = dos::machine().keys.empty() && quiet_ms() >= settle_ms_;
    const bool would_deliver = (!queue_.held() || queue_.seen()) && queue_.step_due(now_ms_);
    return would_end || would_deliver ? 1 : SIZE_MAX;
}

void HeadlessHost::idle() {
    // Nothing else will happen until input comes: a pending pointer read is not awaited,
    // or a program that never reads the pointer would wait forever.
    for (bool waiting = true;; waiting = false) {
        if (queue_.deliver_due(now_ms_, waiting) > 0) return;
        advance_to(queue_.due_ms());
        if (!queue_.steps_left()) throw RunEnded{};
    }
}

void HeadlessHost::sleep_ms(int ms) {
    note_keys_taken();
    const int64_t end = now_ms_ + std::max(ms, 0);
    for (;;) {
        queue_.deliver_due(now_ms_);
        if (queue_.held() || !queue_.steps_left() || queue_.due_ms() > end) break;
        advance_to(queue_.due_ms());
    }
    advance_to(end);
    queue_.deliver_due(now_ms_);
    if (quiet_ms() >= stall_ms_) {
        stalled_ = true;
        throw RunEnded{};
    }
}

int HeadlessHost::run_child(const std::string& file, const std::vector<std::string>& argv) {
    queue_.deliver_due(
        now_ms_); // a `child` step due now applies even if the program has not polled yet
    runs_.push_back({file, argv});
    return queue_.take_child_status().value_or(0);
}

} // namespace headless
