// The whole reader driven by input bytes turned into headless steps (keys, waits,
// pointer moves, clicks, child results), on the issue folder built beside this program.
// At every poll and delay the Program state must lie inside its ranges, and the run must
// end normally or by using up its script, never by a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/main.h"
#include "program/state.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/reliability/checking_host.h"
#include "tools/replay/replay.h"

namespace {

void check_state() {
    const dos::Machine& m = dos::machine();
    auto in = [](int v, int lo, int hi) { return lo <= v && v <= hi; };
    FUZZ_REQUIRE(in(state.currentmenu, 1, kSections));
    FUZZ_REQUIRE(in(state.currentselect, 1, NumSelect[state.currentmenu - 1]));
    FUZZ_REQUIRE(in(state.whichmenu, -1, 8));
    FUZZ_REQUIRE(state.x1 == 0 || (in(state.x1, 1, 80) && in(state.x2, state.x1, 80) &&
                                   in(state.y1, 1, 50) && in(state.y2, state.y1, 50)));
    FUZZ_REQUIRE(in(state.lastline, 0, kBufferRows));
    FUZZ_REQUIRE(in(state.currentline, 1, state.lastline > 17 ? state.lastline : 17));
    FUZZ_REQUIRE(in(state.percent, 0, 100));
    FUZZ_REQUIRE(in(m.cursor_x, 0, 79) && in(m.cursor_y, 0, m.rows - 1));
    FUZZ_REQUIRE(m.mouse.hide_level <= 0);
}

int checked_reader() {
    return reliability::run_checked_reader(check_state);
}

// Two bytes a step: what, and with what.
std::string script_text(const uint8_t* data, size_t size) {
    static const char* const kKeys[] = {"Up",  "Down", "Left", "Right", "Enter", "Space",
                                        "Esc", "PgUp", "PgDn", "Home",  "End",   "Ctrl+L",
                                        "1",   "8",    "x",    "*"};
    static const char* const kButtons[] = {"left", "right", "middle", "left"};
    std::string s;
    for (size_t i = 0; i + 1 < size && i < 2000; i += 2) {
        const uint8_t what = data[i], with = data[i + 1];
        switch (what % 8) {
        case 0:
        case 1:
        case 2: s += std::string("key ") + kKeys[with % 16]; break;
        case 3: s += "wait " + std::to_string(with * 4); break;
        case 4:
            s += "move " + std::to_string(1 + with % 80) + " " +
                 std::to_string(1 + (what >> 3) % 50);
            break;
        case 5:
            s += "click " + std::to_string(1 + with % 80) + " " +
                 std::to_string(1 + (what >> 3) % 50) + " " + kButtons[with % 4];
            break;
        case 6:
            s += std::string(with & 1 ? "press " : "release ") + kButtons[(with >> 1) % 4];
            break;
        default: s += "child " + std::to_string(with % 4 == 0 ? -1 : with); break;
        }
        s += '\n';
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    replay::ReplayOptions o;
    o.dir = ISSUE_DIR;
    o.script = script_text(data, size);
    o.script_name = "fuzz";
    o.program = checked_reader;
    const replay::ReplayResult r = replay::run_replay(o);
    FUZZ_REQUIRE(r.ok);
    FUZZ_REQUIRE(!r.stalled);
    FUZZ_REQUIRE(!r.exited || r.exit_status == 0);
    return 0;
}
