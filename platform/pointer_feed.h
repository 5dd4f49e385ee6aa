// Pointer input on its way to the mouse driver, by the one rule every host follows: a
// button change waits for a pointer read. Once a press or a release has gone in, the
// next one (and whatever came after it) waits until the program has read the pointer
// status (INT 33h function 3) and polls for input again, or until it waits for input,
// so that a press and a release that arrive together (a quick click, any click over a
// slow link) are both seen by a program that polls the buttons. Motion and wheel
// notches ahead of a waiting change go in at once.
//
// Keys do not wait here: a host puts them into the BIOS buffer as they come, since a
// program that tests only for keys (the art viewer while a piece plays) may never read
// the pointer, and a key typed after a click must still reach it.
//
// What waits is the mouse's state, not its history, as a driver keeps it: a move behind
// a move takes its place (wheel notches add up), and at most kMaxWaitingChanges button
// changes wait; past them a new report takes the place of the last one waiting, so the
// driver still ends where the mouse is. Clicks while the program reads no pointer (a
// board playing) cost neither memory nor a long replay afterwards.
//
// A host calls poll_begins() and pointer_read() around each poll of the program
// (dos::Host::poll), deliver() whenever it has taken input or the program waits.
#pragma once
#include <cstddef>
#include <deque>

namespace dos {

struct PointerInput {
    int x = 0, y = 0; // driver units
    int buttons = 0;  // the driver's mask
    int wheel = 0;    // notches, down positive
    // What comes after it waits for a pointer read even when its buttons are no change
    // (a script's every pointer step is a state the program is to see).
    bool must_be_read = false;
    // Goes in where the pointer is by the time it does (x and y are only a guess).
    bool in_place = false;
};

class PointerFeed {
  public:
    // Button changes that wait at most: four clicks.
    static constexpr int kMaxWaitingChanges = 8;

    void push(const PointerInput& input);
    // A person's input (a terminal's or the web page's mouse and touch): a press away from where
    // the pointer is by then goes in as a move there first, which the program must read before the
    // press goes in. A touch tap carries position and button together; a program that follows the
    // pointer only while no button is down (the menu's highlight) sees it arrive, then the press.
    void push_device(const PointerInput& input);
    // A button change where the pointer is when it goes in: a device that has not moved
    // since its last report (a finger lifted where it went down) leaves the pointer
    // where the program may have put it meanwhile.
    void push_buttons(int buttons);
    // Wheel notches where the pointer is by then (after what waits before them).
    void push_wheel(int notches);
    // Hands the driver what may go in now. `waiting`: the program waits for input, which
    // counts as having read the pointer. True when anything went in.
    bool deliver(bool waiting);
    // A poll of the program's begins: a change it has read holds nothing back any more.
    void poll_begins() {
        if (read_) unread_ = read_ = false;
    }
    // The poll is for a pointer status read, which follows it: what went in so far is
    // seen by that read.
    void pointer_read() { read_ = unread_; }
    // A change went in, and what follows waits (see seen()).
    bool holding() const { return unread_; }
    // The program has read the change that holds: its next poll lets what follows go.
    bool seen() const { return read_; }
    // Input that has not gone in yet.
    bool empty() const { return queue_.empty(); }
    // Drops what has not gone in, and the hold.
    void clear();

  private:
    // Where the pointer is once what waits has gone in.
    PointerInput last() const;
    // The buttons before queue_[i]: the driver's for the first.
    int buttons_before(size_t i) const;
    bool is_change(size_t i) const;

    std::deque<PointerInput> queue_;
    bool unread_ = false; // a change went in since the program last read the pointer...
    bool read_ = false;   // ...and a read has come since
};

} // namespace dos
