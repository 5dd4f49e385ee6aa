// Idle detection and the calls the platform makes into its host.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "platform/host.h"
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
    CountingHost h;
    void SetUp() override {
        dos::reset_machine();
        dos::set_mouse_installed(true);
        dos::textmode(64);
        dos::Regs r; // reset the driver and show the pointer
        dos::int33(r);
        r.ax = 1;
        dos::int33(r);
        dos::attach_host(&h);
    }
    void TearDown() override { dos::attach_host(nullptr); }
};

void PointerStatus() {
    dos::Regs r;
    r.ax = 3;
    dos::int33(r);
}

void PointerCall(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    dos::Regs r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    dos::int33(r);
}

struct IdleCase {
    const char* steps;
    int idles;
};

// Steps: k kbhit with no key, m pointer status read, w console write, o standard
// output byte, g cursor move, c cursor "move" to where it already is, i pointer input
// from the host, s pointer show/hide, d delay.
TEST_F(IdleTest, TwoQuietPollsInARowMakeTheHostIdle) {
    const IdleCase cases[] = {
        {"k", 0},     {"kk", 0},    {"kkk", 1},   {"kkkkk", 2},     {"mmm", 1},
        {"kmk", 1},   {"kkwkk", 0}, {"kkokk", 0}, {"kkgkk", 0},     {"kkckk", 1},
        {"kkikk", 0}, {"kksk", 0},  {"kkdkk", 1}, {"kwkwkwkwk", 0},
    };
    for (const IdleCase& c : cases) {
        SCOPED_TRACE(c.steps);
        h = CountingHost{};
        dos::gotoxy(1, 1);
        dos::cprintf("x"); // the polls below start from a change
        int x = 100;
        for (const char* p = c.steps; *p; ++p) {
            switch (*p) {
            case 'k': EXPECT_EQ(dos::kbhit(), 0); break;
            case 'm': PointerStatus(); break;
            case 'w': dos::cprintf("w"); break;
            case 'o': dos::write_stdout('o'); break;
            case 'g': dos::gotoxy(dos::wherex() + 1, 1); break;
            case 'c': dos::gotoxy(dos::wherex(), dos::wherey()); break;
            case 'i': dos::mouse_input(x += 8, 100, 0); break;
            case 's':
                PointerCall(2);
                PointerCall(1);
                break;
            case 'd': dos::delay(10); break;
            }
        }
        EXPECT_EQ(h.idles, c.idles);
    }
}

TEST_F(IdleTest, EveryPollReachesTheHost) {
    dos::kbhit();
    PointerStatus();
    dos::kbhit();
    EXPECT_EQ(h.polls, 3);
    EXPECT_EQ(h.pointer_polls, 1);
    dos::push_key('a');
    EXPECT_EQ(dos::kbhit(), 1); // a key waiting: no poll needed
    EXPECT_EQ(h.polls, 3);
}

TEST_F(IdleTest, GetchWaitsInTheHostUntilAKeyArrives) {
    h.key_after_idles = 3;
    EXPECT_EQ(dos::getch(), 'q');
    EXPECT_EQ(h.idles, 3);
    dos::push_key('r');
    EXPECT_EQ(dos::getch(), 'r');
    EXPECT_EQ(h.idles, 3);
}

TEST_F(IdleTest, DelayAndBellGoToTheHost) {
    dos::delay(15);
    dos::delay(0);
    dos::delay(-5);
    EXPECT_EQ(h.sleeps, 1);
    EXPECT_EQ(h.slept_ms, 15);
    dos::cprintf("\a");
    dos::printf("\a\x1b[1m\a");
    EXPECT_EQ(h.bells, 3);
    EXPECT_EQ(dos::machine().bells, 3);
}

} // namespace
