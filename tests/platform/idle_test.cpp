// Idle detection and the calls the platform makes into its host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/idle.h"
#include "platform/idle.h"
#include "platform/machine.h"

namespace {

// Counts what the platform asks of its host. idle() can deliver a key after a number
// of calls, as a real host returns once input has arrived.
struct CountingHost : dos::Host {
    int polls = 0, pointer_polls = 0, idles = 0, bells = 0, slept_ms = 0, sleeps = 0;
    int key_after_idles = 0; // 0: idle() delivers nothing
    int64_t now_ms() override { return slept_ms; }
    void poll(bool pointer_read) override {
        ++polls;
        if (pointer_read) ++pointer_polls;
    }
    void idle() override {
        ++idles;
        if (idles == key_after_idles) dos::push_key('q');
    }
    void sleep_ms(int ms) override {
        ++sleeps;
        slept_ms += ms;
    }
    void bell() override { ++bells; }
    int run_child(const std::string&, const std::vector<std::string>&) override { return 0; }
};

class IdleTest : public testing::Test {
  protected:
    CountingHost h_;
    void SetUp() override {
        dos::reset_machine();
        dos::set_mouse_installed(true);
        dos::textmode(64);
        dos::Regs r; // reset the driver and show the pointer
        dos::int33(r);
        r.ax = 1;
        dos::int33(r);
        dos::attach_host(&h_);
    }
    void TearDown() override { dos::attach_host(nullptr); }
};

void pointer_status() {
    dos::Regs r;
    r.ax = 3;
    dos::int33(r);
}

void pointer_call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    dos::Regs r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    dos::int33(r);
}

struct IdleCase {
    std::string steps;
    int idles;
};

std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Steps: k kbhit with no key, m pointer status read, w console write, o standard
// output byte, g cursor move, c cursor "move" to where it already is, i pointer input
// from the host, s pointer hide and show, d delay.
TEST_F(IdleTest, QuietPollsInARowMakeTheHostIdle) {
    const int q = dos::kQuietPollsBeforeIdle;
    ASSERT_GE(q, 2);
    // The first poll sees the write the fixture made; each later quiet poll counts.
    std::vector<IdleCase> cases = {
        {rep("k", q), 0},
        {rep("k", q + 1), 1},
        {rep("k", 2 * q + 1), 2},
        {rep("m", q + 1), 1},
        {"k" + rep("mk", q / 2) + rep("m", q % 2), 1},
        {rep("kw", 3 * q), 0},
        {rep("k", q) + "c" + "k", 1},
        {rep("k", q) + "d" + "k", 1},
    };
    for (char change : std::string("wogis")) // each of these is a change: counting restarts
        cases.push_back({rep("k", q) + change + rep("k", q), 0});
    for (const IdleCase& c : cases) {
        SCOPED_TRACE(c.steps);
        h_ = CountingHost{};
        dos::gotoxy(1, 1);
        dos::cprintf("x"); // the polls below start from a change
        int x = 100;
        for (char step : c.steps) {
            switch (step) {
            case 'k': EXPECT_EQ(dos::kbhit(), 0); break;
            case 'm': pointer_status(); break;
            case 'w': dos::cprintf("w"); break;
            case 'o': dos::write_stdout('o'); break;
            case 'g': dos::gotoxy(dos::wherex() + 1, 1); break;
            case 'c': dos::gotoxy(dos::wherex(), dos::wherey()); break;
            case 'i': dos::mouse_input(x += 8, 100, 0); break;
            case 's':
                pointer_call(2);
                pointer_call(1);
                break;
            case 'd': dos::delay(10); break;
            }
        }
        EXPECT_EQ(h_.idles, c.idles);
    }
}

TEST_F(IdleTest, TheHostIsPolledAgainAfterIdling) {
    const int q = dos::kQuietPollsBeforeIdle;
    dos::cprintf("x");
    for (int i = 0; i <= q; ++i)
        dos::kbhit();
    EXPECT_EQ(h_.idles, 1);
    EXPECT_EQ(h_.polls, q + 2);
}

TEST_F(IdleTest, EveryPollReachesTheHost) {
    dos::kbhit();
    pointer_status();
    dos::kbhit();
    EXPECT_EQ(h_.polls, 3);
    EXPECT_EQ(h_.pointer_polls, 1);
    dos::push_key('a');
    EXPECT_EQ(dos::kbhit(), 1); // a key waiting: no poll needed
    EXPECT_EQ(h_.polls, 3);
}

TEST_F(IdleTest, GetchWaitsInTheHostUntilAKeyArrives) {
    h_.key_after_idles = 3;
    EXPECT_EQ(dos::getch(), 'q');
    EXPECT_EQ(h_.idles, 3);
    dos::push_key('r');
    EXPECT_EQ(dos::getch(), 'r');
    EXPECT_EQ(h_.idles, 3);
}

TEST_F(IdleTest, DelayAndBellGoToTheHost) {
    dos::delay(15);
    dos::delay(0);
    dos::delay(-5);
    EXPECT_EQ(h_.sleeps, 1);
    EXPECT_EQ(h_.slept_ms, 15);
    dos::cprintf("\a");
    dos::printf("\a\x1b[1m\a");
    EXPECT_EQ(h_.bells, 3);
    EXPECT_EQ(dos::machine().bells, 3);
}

} // namespace
