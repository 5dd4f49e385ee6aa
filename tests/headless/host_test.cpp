/*
 * Tests the headless host that plays a parsed script into the emulated DOS machine. Keys and
 * pointer changes are delivered at polls, idles and delays, and waits advance a simulated clock. A
 * run ends by throwing RunEnded once the script is spent and the program has settled or stalled.
 * Each test builds a host with host_for, drives it with poll, sleep_ms and idle, and reads the
 * results back from the machine's key buffer and mouse state.
 */
#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "platform/dos.h"
#include "platform/machine.h"

using headless::HeadlessHost;
using headless::RunEnded;

namespace {

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The machine is shared by every test, so it is reset before each one and the mouse is
        // turned on only after the reset.
        dos::reset_machine();
        dos::set_mouse_installed(true);
    }

    // Scripts are parsed with ';' as the separator so each fits on one line. A parse error fails
    // the test, but a host is still built from whatever steps came back.
    static HeadlessHost host_for(const char* script, int64_t settle_ms = 1000,
                                 int64_t stall_ms = HeadlessHost::kStallMs) {
        script::ParsedScript parsed = script::parse_script(script, ';');
        EXPECT_FALSE(parsed.error) << script;
        return HeadlessHost(parsed.steps, settle_ms, stall_ms);
    }

    // Copies the key buffer so whole sequences compare at once. Each entry holds the scan code in
    // the high byte and the character in the low byte: 'a' is 0x1E61, and Up is 0x4800, with
    // character 0.
    static std::vector<uint16_t> keys() {
        const auto& k = dos::machine().keys;
        return {k.begin(), k.end()};
    }
};

TEST_F(HostTest, StepsBeforeAnyWaitArriveInOrderAtTheFirstPoll) {
    HeadlessHost host = host_for("key a;key Esc;key Up;type hi");
    EXPECT_TRUE(keys().empty());
    host.poll(false);
    // "type hi" gives one key per letter. The clock stays at 0 because no wait has passed.
    EXPECT_EQ(keys(), (std::vector<uint16_t>{0x1E61, 0x011B, 0x4800, 0x2368, 0x1769}));
    EXPECT_EQ(host.now_ms(), 0);
}

TEST_F(HostTest, EachWaitCountsFromThePointDeliveryReachedIt) {
    HeadlessHost host = host_for("key a;wait 100;key b;wait 100;key c");
    host.poll(false);
    EXPECT_EQ(keys().size(), 1u);
    host.sleep_ms(150); // b falls due inside the delay, at 100
    EXPECT_EQ(keys().size(), 2u);
    EXPECT_EQ(host.now_ms(), 150);
    host.sleep_ms(49);
    EXPECT_EQ(keys().size(), 2u);
    host.sleep_ms(1); // 200: c is due 100 after b
    EXPECT_EQ(keys().size(), 3u);
}

TEST_F(HostTest, IdleJumpsTheClockToTheNextStepAndThenEndsTheRun) {
    HeadlessHost host = host_for("wait 500;key x;wait 250");
    // The first idle jumps to 500 and delivers x. The second finds no step left, lets the trailing
    // 250 pass and only then throws.
    host.idle();
    EXPECT_EQ(host.now_ms(), 500);
    EXPECT_EQ(keys(), (std::vector<uint16_t>{0x2D78}));
    EXPECT_THROW(host.idle(), RunEnded);
    EXPECT_EQ(host.now_ms(), 750); // the trailing wait still passes
}

TEST_F(HostTest, EmptyScriptEndsAtTheFirstIdle) {
    HeadlessHost host = host_for("");
    EXPECT_THROW(host.idle(), RunEnded);
}

// What the program finds after each poll of a click followed by a key.
struct PollCase {
    bool pointer_read;
    int buttons;
    size_t keys;
};

TEST_F(HostTest, ClickWaitsForOnePointerReadOfEachHalf) {
    HeadlessHost host = host_for("click 3 2;key a");
    // The button goes down at the first poll, but only a poll with a pointer read counts as seen.
    // The release and the key are each held back until the previous half has been read.
    const PollCase polls[] = {
        {false, 1, 0},               // move and press arrive
        {false, 1, 0},               // a keyboard poll does not count as seeing them
        {true, 1, 0},                // the read after this poll sees the button down
        {false, 0, 0},               // the release comes next, alone
        {false, 0, 0}, {true, 0, 0}, // seen
        {false, 0, 1},               // and the key follows
    };
    for (size_t i = 0; i < std::size(polls); ++i) {
        host.poll(polls[i].pointer_read);
        EXPECT_EQ(dos::machine().mouse.buttons, polls[i].buttons) << "poll " << i;
        EXPECT_EQ(keys().size(), polls[i].keys) << "poll " << i;
    }
    // Cells map to pixels as (n - 1) * 8: column 3 gives 16 and row 2 gives 8. The same rule puts
    // "move 10 10" at 72.
    EXPECT_EQ(dos::machine().mouse.x, 16);
    EXPECT_EQ(dos::machine().mouse.y, 8);
}

// A person's move comes after the program has taken the keys typed before it.
TEST_F(HostTest, APointerStepWaitsUntilTheKeysBeforeItAreTaken) {
    HeadlessHost host = host_for("key Left;key a;move 10 10;key b");
    host.poll(true);
    EXPECT_EQ(keys().size(), 2u) << "keys in a row go in together";
    host.poll(true);
    EXPECT_EQ(dos::machine().mouse.x, 0) << "the keys are still in the buffer";
    // Left is an extended key, read as 0 and then its scan code 75. The move stays held until both
    // halves are taken.
    EXPECT_EQ(dos::getch(), 0);
    host.poll(true);
    EXPECT_EQ(dos::machine().mouse.x, 0) << "the extended key's second half is still owed";
    EXPECT_EQ(dos::getch(), 75);
    EXPECT_EQ(dos::getch(), 'a');
    host.poll(true);
    EXPECT_EQ(dos::machine().mouse.x, 72);
    EXPECT_TRUE(keys().empty()) << "the key after the move waits for it to be read";
    host.poll(false);
    EXPECT_EQ(keys().size(), 1u);
}

// A program that waits for input is not reading the keys it left in the buffer: the
// pointer step goes in. A delay passes no held step and does not spin.
TEST_F(HostTest, WaitingForInputLetsAPointerStepPassUntakenKeys) {
    HeadlessHost host = host_for("key a;move 10 10");
    host.sleep_ms(100);
    EXPECT_EQ(dos::machine().mouse.x, 0);
    EXPECT_EQ(host.now_ms(), 100);
    host.idle();
    EXPECT_EQ(dos::machine().mouse.x, 72);
    EXPECT_EQ(keys().size(), 1u);
}

TEST_F(HostTest, PointerChangeMadeAtAReadIsSeenByThatRead) {
    HeadlessHost host = host_for("press right;key a");
    host.poll(true);
    EXPECT_EQ(dos::machine().mouse.buttons, 2);
    EXPECT_TRUE(keys().empty());
    host.poll(false);
    EXPECT_EQ(keys().size(), 1u);
}

TEST_F(HostTest, PressAndReleaseKeepThePointerWhereTheDriverHasIt) {
    // movepx places the pointer in pixels. Afterwards only the right button is held (value 2), and
    // the left button counts one press and one release.
    HeadlessHost host = host_for("movepx 40 24;press left;press right;release left");
    for (int i = 0; i < 6; ++i)
        host.poll(true);
    EXPECT_EQ(dos::machine().mouse.buttons, 2);
    EXPECT_EQ(dos::machine().mouse.x, 40);
    EXPECT_EQ(dos::machine().mouse.y, 24);
    EXPECT_EQ(dos::machine().mouse.press_count[0], 1);
    EXPECT_EQ(dos::machine().mouse.release_count[0], 1);
}

TEST_F(HostTest, IdleDoesNotWaitForAPointerRead) {
    HeadlessHost host = host_for("move 10 10;key a");
    host.poll(false);
    EXPECT_EQ(dos::machine().mouse.x, 72);
    host.idle();
    EXPECT_EQ(keys().size(), 1u);
}

TEST_F(HostTest, DelayDoesNotPassAPendingPointerRead) {
    HeadlessHost host = host_for("move 2 2;wait 10;key a");
    // The unread move blocks the key even through 100 ms. The 10 ms wait counts only from the poll
    // that lets it pass.
    host.sleep_ms(100);
    EXPECT_TRUE(keys().empty());
    host.poll(true);  // seen
    host.poll(false); // the wait starts counting now, at 100
    host.sleep_ms(9);
    EXPECT_TRUE(keys().empty());
    host.sleep_ms(1);
    EXPECT_EQ(keys().size(), 1u);
}

TEST_F(HostTest, SettleEndsAPollingProgramAfterTheLastDelivery) {
    // Settling counts 1000 ms from b's delivery at 200: the run still polls at 1199 and ends at
    // 1200.
    HeadlessHost host = host_for("key a;wait 200;key b", 1000);
    host.poll(false);
    dos::machine().keys.clear(); // the program takes each key at once
    host.sleep_ms(200);          // b at 200
    dos::machine().keys.clear();
    host.sleep_ms(999);
    EXPECT_NO_THROW(host.poll(false));
    host.sleep_ms(1);
    EXPECT_THROW(host.poll(false), RunEnded);
}

TEST_F(HostTest, SettleCountsFromTheEndOfATrailingWait) {
    // The trailing wait ends at 3000 and settling adds 500: the run still polls at 3400 and ends
    // at 3500.
    HeadlessHost host = host_for("key a;wait 3000", 500);
    host.poll(false);
    dos::machine().keys.clear();
    host.sleep_ms(3400);
    EXPECT_NO_THROW(host.poll(false));
    host.sleep_ms(100);
    EXPECT_THROW(host.poll(true), RunEnded);
}

TEST_F(HostTest, SettleWaitsForKeysStillInTheBufferAndCountsFromTheLastTaken) {
    // Settling does not start while keys sit in the buffer. Counted from when they are taken at
    // 2000, it ends at 3000.
    HeadlessHost host = host_for("type abc", 1000);
    host.poll(false);
    host.sleep_ms(2000);
    EXPECT_NO_THROW(host.poll(true)) << "three keys are still waiting";
    dos::machine().keys.clear(); // the program takes them at 2000
    host.sleep_ms(999);
    EXPECT_NO_THROW(host.poll(false));
    host.sleep_ms(1);
    EXPECT_THROW(host.poll(false), RunEnded);
}

TEST_F(HostTest, SettleWaitsForStepsStillToCome) {
    HeadlessHost host = host_for("wait 5000;key a", 100);
    host.sleep_ms(4000);
    EXPECT_NO_THROW(host.poll(false));
    EXPECT_TRUE(keys().empty());
}

TEST_F(HostTest, ProgramThatOnlyDelaysIsStoppedLongAfterTheScript) {
    // The stall limit counts from the script's end at 100, so 5099 passes and 5100 stops the run
    // as stalled.
    HeadlessHost host = host_for("key a;wait 100", 1000, 5000);
    host.sleep_ms(5099);
    EXPECT_FALSE(host.stalled());
    EXPECT_THROW(host.sleep_ms(1), RunEnded);
    EXPECT_TRUE(host.stalled());
}

TEST_F(HostTest, ChildRunsAreRecordedAndGetTheScriptedResultOnce) {
    // A scripted result is used by one child run only. A run with no result waiting gets 0, and
    // every run is recorded with its arguments whether or not it had a result.
    HeadlessHost host = host_for("child 3;wait 10;child -1");
    host.poll(false);
    EXPECT_EQ(host.run_child("ZEB2.DAT", {"ZEB2.DAT", "ZEB4.DAT"}), 3);
    EXPECT_EQ(host.run_child("ZEB3.DAT", {"ZEB3.DAT"}), 0);
    host.sleep_ms(10);
    EXPECT_EQ(host.run_child("ZEB2.DAT", {"ZEB2.DAT", "x y"}), -1);
    const std::vector<headless::ChildRun> expected = {
        {"ZEB2.DAT", {"ZEB2.DAT", "ZEB4.DAT"}},
        {"ZEB3.DAT", {"ZEB3.DAT"}},
        {"ZEB2.DAT", {"ZEB2.DAT", "x y"}},
    };
    EXPECT_EQ(host.runs(), expected);
}

} // namespace
