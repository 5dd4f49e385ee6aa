// What the person works with on the screen, for a host that shows only part of it (a
// terminal smaller than the text mode shows a window onto the screen). An addition: the
// PC's monitor always showed the whole screen, so the program's screens say where their
// live part is, and the host keeps it in view. Hosts that show the whole screen ignore it.
#pragma once

namespace dos {

// Screen cells, 1-based and inclusive, like gotoxy.
struct ViewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right < left || bottom < top || left < 1 || top < 1; }
    bool operator==(const ViewRect&) const = default;
};

struct ViewFocus {
    // The part to keep in view where it fits (the toolbar and the open box). Empty: the
    // host follows where the output goes, the cursor's cell (ANSI art as it plays).
    ViewRect area;
    // Within it, what must be seen where the area does not fit (the current item).
    ViewRect spot;
    // The program reads the wheel on this screen (the article viewer): the host leaves
    // the wheel to it rather than moving its window.
    bool wheel_used = false;
    bool operator==(const ViewFocus&) const = default;
};

// Sets the focus; it stays through mode switches until the next call.
void set_view_focus(const ViewFocus& focus);
// The host follows where the output goes (the cursor's cell).
void follow_output();
const ViewFocus& view_focus();

} // namespace dos
