// A script's steps delivered into the machine, by every host that plays scripts (the
// headless runner, and the web page's `?steps=` link). The host keeps the clock and
// says when the program has read the pointer.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/shared/script.h"
#include "platform/pointer_feed.h"

namespace script {

// What a delivered step asks of the host that plays it.
struct StepOutcome {
    bool key_taken = false;          // a key went into the BIOS buffer (a full one drops it)
    int release_button = 0;          // a click: the button to let go once its press was read
    std::optional<int> child_status; // a child step: what the next child program returns
};

// Delivers `step`, which is no wait: a key into the BIOS buffer, the wheel to the mouse
// driver, the pointer's moves and buttons through `pointer`, each a state the program
// is to see before more comes; a click presses its button.
StepOutcome apply_step(const Step& step, dos::PointerFeed& pointer);

// Lets go of `button` where the pointer stands then: the second half of a click.
void release_button(int button, dos::PointerFeed& pointer);

// The steps in order on the host's clock, each after the program has taken the one
// before it: a wait counts from the moment delivery reaches it; after a pointer step
// nothing more comes until the program has read the pointer or waits for input (the
// pointer feed's rule), and a click's release comes first then; a pointer step waits
// until the program has taken the keys before it from the BIOS buffer, or waits for
// input. Keys in a row go into the buffer together, as typed ahead.
class StepQueue {
  public:
    StepQueue() = default;
    explicit StepQueue(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // Delivers what is due at `now_ms`, in order, until a pointer step must be read;
    // how many steps were delivered (waits not counted, a click's release counted).
    // `waiting`: the program waits for input, which counts as having read the pointer.
    int deliver_due(int64_t now_ms, bool waiting = false);
    // Around each poll of the program's (dos::PointerFeed).
    void poll_begins() { pointer_.poll_begins(); }
    void pointer_read() { pointer_.pointer_read(); }
    // A pointer step went in that the program has not read and polled after: nothing
    // more comes yet. seen(): it has read it, so its next poll lets delivery go on.
    // Also held: a pointer step waiting for the keys before it to be taken.
    bool held() const { return pointer_.holding() || waits_for_keys(); }
    bool seen() const { return pointer_.seen(); }

    // Steps remain (a click's release counts).
    bool steps_left() const { return next_ < steps_.size() || release_pending_; }
    // A click's release comes next, as soon as the program has read its press.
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
    // The next step is a pointer step and keys it must follow are still in the buffer.
    bool waits_for_keys() const;

    std::vector<Step> steps_;
    size_t next_ = 0;
    int64_t due_ms_ = 0;
    int64_t last_delivery_ms_ = 0;
    uint64_t keys_pushed_ = 0;
    dos::PointerFeed pointer_;
    bool release_pending_ = false; // the release half of a click
    int release_button_ = 0;
    std::optional<int> child_status_;
    // The program waited for input since the last key went in: it is not reading the
    // keys in the buffer now, and a pointer step does not wait for them.
    bool keys_passed_ = false;
};

} // namespace script
