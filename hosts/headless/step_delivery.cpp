/*
 * Turns one parsed script step into machine input. Keys go into the BIOS buffer, wheel notches and
 * pointer states go straight to the mouse driver, and a child step only records a status for the
 * host. Press and release start from the driver's current position and buttons, so they move
 * nothing and keep the other buttons as they were.
 */
#include "hosts/headless/step_delivery.h"

#include "platform/machine.h"

namespace headless {

StepOutcome apply_step(const Step& step) {
    const dos::MouseState& mouse = dos::machine().mouse;
    StepOutcome outcome;
    auto pointer = [&outcome](int x, int y, int buttons) {
        dos::mouse_input(x, y, buttons);
        outcome.pointer_changed = true;
    };
    switch (step.kind) {
    case StepKind::kKey: outcome.key_taken = dos::push_key(step.key); break;
    case StepKind::kChild: outcome.child_status = step.status; break;
    case StepKind::kWheel: dos::mouse_wheel(step.notches); break;
    case StepKind::kMove: pointer(step.x, step.y, mouse.buttons); break;
    case StepKind::kPress: pointer(mouse.x, mouse.y, mouse.buttons | step.button); break;
    case StepKind::kRelease: pointer(mouse.x, mouse.y, mouse.buttons & ~step.button); break;
    case StepKind::kClick:
        pointer(step.x, step.y, mouse.buttons | step.button);
        // The click leaves its button down; the host calls release_button for it once the press
        // was read.
        outcome.release_button = step.button;
        break;
    case StepKind::kWait: break;
    }
    return outcome;
}

void release_button(int button) {
    const dos::MouseState& mouse = dos::machine().mouse;
    dos::mouse_input(mouse.x, mouse.y, mouse.buttons & ~button);
}

} // namespace headless
