// A script's steps delivered into the machine, by every host that plays scripts (the
// headless runner, and the web page's `?steps=` link). The host keeps the clock and
// says when the program has read the pointer.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/shared/script.h"

namespace script {

// What a delivered step asks of the host that plays it.
struct StepOutcome {
    bool key_taken = false;          // a key went into the BIOS buffer (a full one drops it)
    bool pointer_changed = false;    // the program must read the pointer before more comes
    int release_button = 0;          // a click: the button to let go once its press was read
    std::optional<int> child_status; // a child step: what the next child program returns
};

// Delivers `step`, which is no wait: a key into the BIOS buffer, the wheel and the
// pointer's moves and buttons to the mouse driver; a click presses its button.
StepOutcome apply_step(const Step& step);

// Lets go of `button` where the pointer stands: the second half of a click.
void release_button(int button);

// The steps in order on the host's clock: a wait counts from the moment delivery
// reaches it; a pointer change holds delivery until the host lets it go on (once the
// program has read the pointer); a click's release then comes first.
class StepQueue {
  public:
    StepQueue() = default;
    explicit StepQueue(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // Delivers the steps due at `now_ms`, in order, until one changes the pointer;
    // how many were delivered (waits not counted). Nothing while delivery is held.
    int deliver_due(int64_t now_ms);
    // A pointer change was delivered, and delivery waits for the program to read it.
    bool held() const { return held_; }
    // The program has read the pointer (or waits for input): delivery goes on.
    void go_on() { held_ = false; }

    // Steps remain (a click's release counts).
    bool steps_left() const { return next_ < steps_.size() || release_pending_; }
    // A click's release comes next, as soon as delivery goes on.
    bool release_pending() const { return release_pending_; }
    // Something would be delivered at `now_ms` were delivery not held.
    bool step_due(int64_t now_ms) const {
        return release_pending_ || (next_ < steps_.size() && due_ms_ <= now_ms);
    }
    // When the next step is due: the end of the last wait delivery reached.
    int64_t due_ms() const { return due_ms_; }
    int64_t last_delivery_ms() const { return last_delivery_ms_; }
    size_t delivered() const { return next_; }
    size_t total() const { return steps_.size(); }
    // Keys that went into the BIOS buffer (a full one drops a key).
    uint64_t keys_pushed() const { return keys_pushed_; }
    // What the next child program returns, set by a `child` step; taken once.
    std::optional<int> take_child_status();

  private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    int64_t due_ms_ = 0;
    int64_t last_delivery_ms_ = 0;
    uint64_t keys_pushed_ = 0;
    bool held_ = false;
    bool release_pending_ = false; // the release half of a click
    int release_button_ = 0;
    std::optional<int> child_status_;
};

} // namespace script
