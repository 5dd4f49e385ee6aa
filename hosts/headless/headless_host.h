// A host without a screen: it plays a script on a virtual clock and records the
// programs the reader would run. No real time passes in a run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/shared/script.h"
#include "hosts/shared/step_delivery.h"
#include "platform/host.h"

namespace headless {

// Thrown by the host when the script is used up and the program only waits for more
// input. The runner catches it; reader code must never catch (...), or a run could
// not end.
struct RunEnded {};

struct ChildRun {
    std::string file;
    std::vector<std::string> argv;
    bool operator==(const ChildRun&) const = default;
};

class HeadlessHost : public dos::Host {
  public:
    // A program still delaying `stall_ms` after the script is through, without ever
    // polling for input, is stopped: it would otherwise run for ever.
    static constexpr int64_t kStallMs = 10 * 60 * 1000;

    explicit HeadlessHost(std::vector<script::Step> steps, int64_t settle_ms = 1000,
                          int64_t stall_ms = kStallMs);

    int64_t now_ms() override { return now_ms_; }
    void poll(bool pointer_read) override;
    void idle() override;
    void sleep_ms(int ms) override;
    // Input arrives only when the clock moves or a step is due now: while neither, any
    // number of bytes may go out between two key tests.
    size_t output_run_limit() override;
    void bell() override { ++bells_; }
    int run_child(const std::string& file, const std::vector<std::string>& argv) override;

    const std::vector<ChildRun>& runs() const { return runs_; }
    size_t steps_delivered() const { return queue_.delivered(); }
    size_t steps_total() const { return queue_.total(); }
    int bells() const { return bells_; }
    // The run was stopped because the program only delayed, long after the script.
    bool stalled() const { return stalled_; }
    // Called each time the virtual clock is about to move on, with the time it leaves
    // and the time it reaches: what is on screen now stood there in between. A recorder
    // takes its frames here.
    void on_clock(std::function<void(int64_t from_ms, int64_t to_ms)> listener) {
        clock_listener_ = std::move(listener);
    }

    // Every step has been delivered and the last wait has run out.
    bool script_done() const { return !queue_.steps_left() && now_ms_ >= queue_.due_ms(); }

  private:
    void advance_to(int64_t ms);

    script::StepQueue queue_;
    int64_t quiet_ms() const;
    void note_keys_taken();

    int64_t settle_ms_;
    int64_t stall_ms_;
    bool stalled_ = false;
    int64_t now_ms_ = 0;
    uint64_t keys_taken_ = 0;
    int64_t last_taken_ms_ = 0; // when the program was last seen taking a key
    int bells_ = 0;
    std::vector<ChildRun> runs_;
    std::function<void(int64_t, int64_t)> clock_listener_;
};

} // namespace headless
