// Plays a script of steps (the headless runner's syntax) into the machine: the page's
// `?steps=` link. Delivery is the headless host's (script::StepQueue): a
// wait counts from the moment delivery reaches it, a pointer change waits until the
// program has read the pointer, and a click's release comes after its press was read.
// The host keeps the clock.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/shared/step_delivery.h"

namespace web {

class StepPlayer {
  public:
    StepPlayer() = default;
    explicit StepPlayer(std::vector<script::Step> steps) : queue_(std::move(steps)) {}

    // Steps remain, or the last wait still runs.
    bool playing(int64_t now_ms) const {
        return queue_.steps_left() || queue_.held() || now_ms < queue_.due_ms();
    }
    // Delivers what is due at `now_ms`; true when something was delivered. `waiting`:
    // the program waits for input, and a pointer change it has not read it will not read.
    bool deliver_due(int64_t now_ms, bool waiting) {
        return queue_.deliver_due(now_ms, waiting) > 0;
    }
    // Around each poll of the program's (dos::PointerFeed).
    void poll_begins() { queue_.poll_begins(); }
    void pointer_read() { queue_.pointer_read(); }
    // When the next step falls due, or nothing while none is waiting on the clock.
    std::optional<int64_t> next_due(int64_t now_ms) const;
    // The status the next child program returns, set by a `child` step; taken once.
    std::optional<int> take_child_status() { return queue_.take_child_status(); }

  private:
    script::StepQueue queue_;
};

} // namespace web
