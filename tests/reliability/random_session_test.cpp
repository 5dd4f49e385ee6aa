// A long random session: tens of thousands of random keys, clicks, pointer moves,
// button presses and waits, seeded and so reproducible, on the built issue. At every
// input poll and delay of the reader the Program state must lie inside its ranges; the
// run must end through the normal shutdown.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/main.h"
#include "program/state.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "tests/reliability/checking_host.h"
#include "tools/replay/replay.h"

namespace {

// What must hold whenever the reader polls or waits. Returns what is wrong, or "".
std::string state_fault() {
    const dos::Machine& m = dos::machine();
    auto in = [](int v, int lo, int hi) { return lo <= v && v <= hi; };
    if (!in(state.currentmenu, 1, kSections)) return "currentmenu";
    if (!in(state.currentselect, 1, NumSelect[state.currentmenu - 1])) return "currentselect";
    if (!in(state.whichmenu, 0, 8)) return "whichmenu";
    if (!in(state.Select, 1, 8)) return "Select";
    if (state.x1 != 0 && !(in(state.x1, 1, 80) && in(state.x2, state.x1, 80) &&
                           in(state.y1, 1, 50) && in(state.y2, state.y1, 50)))
        return "pull-down box off the screen";
    if (!in(state.article, 1, 76)) return "article";
    if (!in(state.lastline, 0, kBufferRows)) return "lastline";
    // A short article may leave currentline at 17 after a line up (no redraw then).
    if (!in(state.currentline, 1, std::max<int>(17, state.lastline))) return "currentline";
    if (!in(state.percent, 0, 100)) return "percent";
    if (!in(state.pic, 1, 3)) return "pic";
    if (!in(state.done, 0, 1)) return "done";
    if (!(m.mode == 3 || m.mode == 64) || m.rows != (m.mode == 3 ? 25 : 50)) return "mode";
    if (!in(m.cursor_x, 0, 79) || !in(m.cursor_y, 0, m.rows - 1)) return "cursor off the screen";
    if (!in(m.win_left, 1, 80) || !in(m.win_right, m.win_left, 80) || !in(m.win_top, 1, m.rows) ||
        !in(m.win_bottom, m.win_top, m.rows))
        return "console window off the screen";
    if (m.mouse.hide_level > 0) return "pointer shown more often than hidden";
    if (!in(m.mouse.x, m.mouse.min_x, m.mouse.max_x) ||
        !in(m.mouse.y, m.mouse.min_y, m.mouse.max_y))
        return "pointer outside its limits";
    return "";
}

// What the checks saw during the last run.
struct Seen {
    static inline long checks = 0;
    static inline std::string first_fault;
    static inline int64_t fault_ms = -1;
    static inline unsigned sections_seen = 0; // bit s - 1 for each section opened
    static inline bool article_seen = false;  // an article was loaded
};

void check() {
    ++Seen::checks;
    Seen::sections_seen |= 1u << (state.currentmenu - 1) % 32;
    Seen::article_seen = Seen::article_seen || state.lastline > 0;
    if (!Seen::first_fault.empty()) return;
    Seen::first_fault = state_fault();
    if (!Seen::first_fault.empty()) Seen::fault_ms = dos::host()->now_ms();
}

int checked_reader() {
    return reliability::run_checked_reader(check);
}

// Random steps: no Escape (it would leave the main menu), everything else. `wait_ms`
// gets the sum of the waits: the run cannot end before that much virtual time.
std::string random_script(unsigned seed, int steps, int64_t& wait_ms) {
    static const char* const kKeys[] = {
        "Up",        "Down",  "Left", "Right", "Up",    "Down",    "Left",   "Right",
        "Enter",     "Space", "PgUp", "PgDn",  "Home",  "End",     "Ctrl+L", "Tab",
        "Backspace", "Ins",   "Del",  "F1",    "F10",   "1",       "5",      "8",
        "a",         "*",     "0x00", "0xFF",  "ext:0", "ext:255", "Ctrl+C"};
    static const char* const kButtons[] = {"left", "left", "right", "middle"};
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::string s = "key " + std::to_string(1 + pick(8)) + "\n"; // a design first
    for (int i = 0; i < steps; ++i) {
        const int kind = pick(100);
        if (kind < 55) {
            s += std::string("key ") + kKeys[pick(std::size(kKeys))];
        } else if (kind < 70) {
            const int ms = pick(4) == 0 ? pick(1500) : pick(60);
            wait_ms += ms;
            s += "wait " + std::to_string(ms);
        } else if (kind < 80) {
            s += "move " + std::to_string(1 + pick(80)) + " " + std::to_string(1 + pick(50));
        } else if (kind < 82) {
            s += "movepx " + std::to_string(pick(2000) - 1000) + " " +
                 std::to_string(pick(2000) - 1000);
        } else if (kind < 94) {
            s += "click " + std::to_string(1 + pick(80)) + " " + std::to_string(1 + pick(50)) +
                 " " + kButtons[pick(4)];
        } else if (kind < 97) {
            s += std::string(pick(2) ? "press " : "release ") + kButtons[pick(4)];
        } else {
            const int statuses[] = {-1, 0, 1, 139};
            s += "child " + std::to_string(statuses[pick(4)]);
        }
        s += "\n";
    }
    // The way out: buttons up and the pointer clear of the menu, then Escape until the
    // closing screen, and a key there.
    s += "release left\nrelease right\nrelease middle\nmove 1 2\n";
    for (int i = 0; i < 6; ++i)
        s += "wait 1000\nkey Esc\n";
    return s + "wait 2000\nkey x\nwait 1000\n";
}

TEST(RandomSession, TheStateStaysInRangeAndTheReaderEndsNormally) {
    const int steps = 30000;
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Seen::checks = 0;
        Seen::first_fault.clear();
        Seen::sections_seen = 0;
        Seen::article_seen = false;
        replay::ReplayOptions o;
        o.dir = ISSUE_DIR;
        int64_t wait_ms = 0;
        o.script = random_script(seed, steps, wait_ms);
        o.script_name = "random";
        o.program = checked_reader;
        const replay::ReplayResult r = replay::run_replay(o);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Seen::first_fault, "") << "at " << Seen::fault_ms << " ms\n" << r.state;
        EXPECT_GT(Seen::checks, steps) << "the state was hardly checked";
        EXPECT_TRUE(r.exited) << "the reader did not end\n" << r.state << r.text();
        EXPECT_GE(r.now_ms, wait_ms) << "the reader ended before the script did";
        EXPECT_FALSE(r.stalled);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_NE(r.text().find("Thanks for reading NOCTURNIX #5"), std::string::npos) << r.text();
        // The random run went places: every section, an article, a picture.
        EXPECT_EQ(Seen::sections_seen, 0x1FFu);
        EXPECT_TRUE(Seen::article_seen);
        EXPECT_GT(r.runs.size(), 2u);
    }
}

} // namespace
