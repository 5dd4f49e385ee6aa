// Plays a script of steps (the headless runner's syntax) into the machine: the page's
// `?steps=` link. Delivery follows the headless host: a wait counts from the moment
// delivery reaches it, a pointer change waits until the program has read the pointer,
// and a click's release comes after its press was read. The host keeps the clock.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/headless/script.h"

namespace web {

class StepPlayer {
  public:
    StepPlayer() = default;
    explicit StepPlayer(std::vector<headless::Step> steps) : steps_(std::move(steps)) {}

    // Steps remain, or the last wait still runs.
    bool playing(int64_t now_ms) const {
        return next_ < steps_.size() || release_pending_ || waiting_read_ || now_ms < due_ms_;
    }
    // Delivers what is due at `now_ms`; true when something was delivered.
    bool deliver_due(int64_t now_ms);
    // The program waits for input: a pointer change it has not read it will not read.
    void stop_waiting_for_read() { waiting_read_ = false; }
    // When the next step falls due, or nothing while none is waiting on the clock.
    std::optional<int64_t> next_due(int64_t now_ms) const;
    // The status the next child program returns, set by a `child` step; taken once.
    std::optional<int> take_child_status();

  private:
    std::vector<headless::Step> steps_;
    size_t next_ = 0;
    int64_t due_ms_ = 0;
    bool started_ = false;
    bool waiting_read_ = false; // a pointer change the program has not read yet
    bool release_pending_ = false;
    int release_button_ = 0;
    std::optional<int> child_status_;
};

} // namespace web
