// Runs the whole reader with a check made at every input poll, idle, delay and child
// run: a host that calls `check` and then passes everything on to the host it wraps
// (the headless one, in the random session test and the session fuzzer).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/main.h"
#include "platform/host.h"

namespace reliability {

class CheckingHost : public dos::Host {
  public:
    CheckingHost(dos::Host* inner, std::function<void()> check)
        : inner_(inner), check_(std::move(check)) {}
    int64_t now_ms() override { return inner_->now_ms(); }
    void poll(bool pointer_read) override {
        check_();
        inner_->poll(pointer_read);
    }
    void idle() override {
        check_();
        inner_->idle();
    }
    void sleep_ms(int ms) override {
        check_();
        inner_->sleep_ms(ms);
    }
    void bell() override { inner_->bell(); }
    int run_child(const std::string& file, const std::vector<std::string>& argv) override {
        check_();
        return inner_->run_child(file, argv);
    }

  private:
    dos::Host* inner_;
    std::function<void()> check_;
};

// The reader's whole run under the host attached now, wrapped in a CheckingHost.
inline int run_checked_reader(std::function<void()> check) {
    dos::Host* inner = dos::host();
    CheckingHost checking(inner, std::move(check));
    dos::attach_host(&checking);
    const int status = nocturnix_main();
    dos::attach_host(inner);
    return status;
}

} // namespace reliability
