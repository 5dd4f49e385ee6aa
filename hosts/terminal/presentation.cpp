#include "hosts/terminal/presentation.h"

namespace term {

void TextPresentation::draw(const ScreenView& view, int origin_x, int origin_y, std::string& out) {
    Frame frame = compose_frame(view);
    frame.origin_x = origin_x;
    frame.origin_y = origin_y;
    render_frame(have_last_frame_ ? &last_frame_ : nullptr, frame, depth_, state_, out);
    last_frame_ = frame;
    have_last_frame_ = true;
}

void TextPresentation::forget() {
    have_last_frame_ = false;
    state_ = TerminalState{};
}

} // namespace term
