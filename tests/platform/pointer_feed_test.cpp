// The pointer feed: a button change waits for a pointer read. Each case is the input
// that arrives and what the program does, one step after another, with the driver's
// state the program would see after each step.
#include "platform/pointer_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/machine.h"

namespace {

enum class Act {
    kPush,     // input arrives and the host hands over what may go
    kDevice,   // the same for a person's input (push_device)
    kKeyPoll,  // the program polls for a key
    kReadPoll, // the program polls for a pointer status read (the read follows)
    kWait,     // the program waits for input
    kClear,    // the input not yet gone in is dropped (a child program had the terminal)
};

struct Step {
    Act act;
    dos::PointerInput input; // kPush
    int buttons, x;          // the driver's state after the step
};

constexpr dos::PointerInput kNone{};
dos::PointerInput at(int x, int buttons) {
    return {x, 0, buttons};
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    int presses = -1; // presses of the left button at the end, where given
};

void play(dos::PointerFeed& feed, const Step& step) {
    switch (step.act) {
    case Act::kPush:
    case Act::kDevice:
        if (step.act == Act::kPush)
            feed.push(step.input);
        else
            feed.push_device(step.input);
        feed.deliver(false);
        break;
    case Act::kKeyPoll:
    case Act::kReadPoll:
        feed.poll_begins();
        feed.deliver(false);
        if (step.act == Act::kReadPoll) feed.pointer_read();
        break;
    case Act::kWait: feed.deliver(true); break;
    case Act::kClear: feed.clear(); break;
    }
}

TEST(PointerFeed, AButtonChangeWaitsForAPointerRead) {
    const Case cases[] = {
        {"a quick click: the release waits for a read and the poll after it",
         {{Act::kPush, at(8, 1), 1, 8},
          {Act::kPush, at(8, 0), 1, 8},
          {Act::kKeyPoll, kNone, 1, 8}, // a key test does not see the pointer
          {Act::kReadPoll, kNone, 1, 8},
          {Act::kKeyPoll, kNone, 0, 8}},
         1},
        {"a change delivered at a read's poll is seen by that read",
         {{Act::kReadPoll, kNone, 0, 0},
          {Act::kPush, at(8, 1), 1, 8},
          {Act::kPush, at(8, 0), 1, 8},
          {Act::kReadPoll, kNone, 1, 8},
          {Act::kKeyPoll, kNone, 0, 8}}},
        {"motion ahead of a held change goes in, motion behind it waits",
         {{Act::kPush, at(8, 1), 1, 8},
          {Act::kPush, at(16, 1), 1, 16}, // dragging
          {Act::kPush, at(16, 0), 1, 16},
          {Act::kPush, at(24, 0), 1, 16},
          {Act::kReadPoll, kNone, 1, 16},
          {Act::kKeyPoll, kNone, 0, 24}}},
        {"a program that waits is given one change each time",
         {{Act::kPush, at(8, 1), 1, 8},
          {Act::kPush, at(8, 0), 1, 8},
          {Act::kPush, at(8, 1), 1, 8},
          {Act::kWait, kNone, 0, 8},
          {Act::kWait, kNone, 1, 8}},
         2},
        {"a report without a change holds nothing",
         {{Act::kPush, at(8, 0), 0, 8}, {Act::kPush, at(16, 0), 0, 16}}},
        {"an input that must be read holds the next change even without being one",
         {{Act::kPush, {8, 0, 0, 0, true}, 0, 8},
          {Act::kPush, at(16, 1), 0, 8},
          {Act::kReadPoll, kNone, 0, 8},
          {Act::kKeyPoll, kNone, 1, 16}}},
        {"a person's press away from the pointer: the move is read before the press",
         {{Act::kDevice, at(16, 1), 0, 16},
          {Act::kKeyPoll, kNone, 0, 16},
          {Act::kReadPoll, kNone, 0, 16},
          {Act::kKeyPoll, kNone, 1, 16},
          {Act::kDevice, at(16, 0), 1, 16}, // a release is not split...
          {Act::kDevice, at(32, 1), 1, 16}, // ...and a press behind it moves after it
          {Act::kReadPoll, kNone, 1, 16},
          {Act::kKeyPoll, kNone, 0, 16},
          {Act::kReadPoll, kNone, 0, 16},
          {Act::kKeyPoll, kNone, 0, 32},
          {Act::kReadPoll, kNone, 0, 32},
          {Act::kKeyPoll, kNone, 1, 32}},
         2},
        {"a person's press where the pointer is goes in at once",
         {{Act::kDevice, at(8, 0), 0, 8}, {Act::kDevice, at(8, 1), 1, 8}}},
        {"what has not gone in is dropped with the hold",
         {{Act::kPush, at(8, 1), 1, 8},
          {Act::kPush, at(8, 0), 1, 8},
          {Act::kClear, kNone, 1, 8},
          {Act::kPush, at(8, 2), 2, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dos::reset_machine();
        dos::set_mouse_installed(true);
        dos::PointerFeed feed;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            play(feed, c.steps[i]);
            EXPECT_EQ(dos::machine().mouse.buttons, c.steps[i].buttons) << "step " << i;
            EXPECT_EQ(dos::machine().mouse.x, c.steps[i].x) << "step " << i;
        }
        if (c.presses >= 0) {
            EXPECT_EQ(dos::machine().mouse.press_count[0], c.presses);
        }
    }
}

// Wheel notches go in where the pointer is by the time they do: behind a waiting
// change, at that change's place.
TEST(PointerFeed, WheelNotchesFollowThePointerInOrder) {
    dos::reset_machine();
    dos::set_mouse_installed(true);
    dos::PointerFeed feed;
    feed.push({8, 0, 1});
    feed.push({24, 0, 0});
    feed.push_wheel(2);
    feed.deliver(false);
    EXPECT_EQ(dos::machine().mouse.wheel, 0) << "behind the held release";
    feed.poll_begins(); // a poll for a pointer read, the read, the next poll
    feed.deliver(false);
    feed.pointer_read();
    feed.poll_begins();
    feed.deliver(false);
    EXPECT_EQ(dos::machine().mouse.wheel, 2);
    EXPECT_EQ(dos::machine().mouse.x, 24);
    EXPECT_TRUE(feed.empty());
}

// A release with no motion goes in where the pointer is by then: where the program put
// it while the release waited (as a menu opening an article does), not back under the
// finger.
TEST(PointerFeed, AButtonChangeAloneLeavesThePointerWhereItIs) {
    dos::reset_machine();
    dos::set_mouse_installed(true);
    dos::PointerFeed feed;
    feed.push({8, 0, 1});
    feed.push_buttons(0);
    feed.deliver(false);
    dos::Regs move_to{4, 0, 40, 0}; // the program moves the pointer
    dos::int33(move_to);
    feed.deliver(true);
    EXPECT_EQ(dos::machine().mouse.buttons, 0);
    EXPECT_EQ(dos::machine().mouse.x, 40);
    feed.push({24, 0, 0});
    feed.push_buttons(2); // behind a move: at its place
    feed.deliver(true);
    EXPECT_EQ(dos::machine().mouse.buttons, 2);
    EXPECT_EQ(dos::machine().mouse.x, 24);
}

// A program that reads no pointer for a long time (a board playing) while the mouse
// clicks and moves on: what waits is the mouse's state, a few button changes at most, and
// the driver still ends where the mouse is.
TEST(PointerFeed, WhatWaitsIsTheMousesStateNotItsHistory) {
    dos::reset_machine();
    dos::set_mouse_installed(true);
    dos::PointerFeed feed;
    feed.push(at(8, 1)); // a press goes in and holds what follows
    feed.deliver(false);
    for (int i = 0; i < 100000; ++i) {
        feed.push(at(16 + i % 64, 1)); // dragging
        feed.push(at(16 + i % 64, i % 2));
        feed.push_wheel(1);
        feed.push_device(at(8 + i % 64, i % 2)); // a tap away from the pointer
        feed.push_buttons(i % 3 == 0 ? 1 : 0);
    }
    feed.push(at(600, 0));
    feed.push_wheel(1);
    int reads = 0;
    while (!feed.empty() && reads < 1000) {
        feed.poll_begins();
        feed.deliver(false);
        feed.pointer_read();
        ++reads;
    }
    EXPECT_LE(reads, dos::PointerFeed::kMaxWaitingChanges + 1);
    EXPECT_EQ(dos::machine().mouse.buttons, 0);
    EXPECT_EQ(dos::machine().mouse.x, 600);
    EXPECT_LE(dos::machine().mouse.press_count[0], 1 + dos::PointerFeed::kMaxWaitingChanges / 2);
    EXPECT_EQ(dos::machine().mouse.wheel, 127) << "the notches, as far as the counter goes";
}

} // namespace
