#include "hosts/headless/recorder.h"

#include "platform/machine.h"
#include "platform/pointer_view.h"
#include "platform/vga_timing.h"

namespace headless {
namespace {

// Video memory as a person sees it at one moment: blinking cells in their phase (the
// off phase shows the background only), the pointer's cell inverted while the driver
// shows it.
void compose_view(bool blink_on, std::vector<uint8_t>& view) {
    const dos::Machine& m = dos::machine();
    const int cells = dos::kCols * m.rows;
    view.assign(m.vram, m.vram + cells * 2);
    for (int i = 0; i < cells; ++i) {
        uint8_t& ch = view[static_cast<size_t>(i * 2)];
        uint8_t& attr = view[static_cast<size_t>(i * 2 + 1)];
        if (!(attr & 0x80)) continue;
        attr &= 0x7F;
        if (!blink_on) ch = ' ';
    }
    if (dos::pointer_visible()) {
        const size_t at =
            static_cast<size_t>(dos::pointer_row() * dos::kCols + dos::pointer_column()) * 2;
        if (at + 1 < view.size()) {
            const uint16_t shown =
                dos::pointer_cell_view(static_cast<uint16_t>(m.vram[at] | m.vram[at + 1] << 8));
            view[at] = static_cast<uint8_t>(shown & 0xFF);
            view[at + 1] = static_cast<uint8_t>(shown >> 8);
        }
    }
}

} // namespace

ScreenRecorder::ScreenRecorder(render::GifAnimation& gif, int fps, uint64_t max_bytes)
    : gif_(gif), fps_(fps), max_bytes_(max_bytes) {}

void ScreenRecorder::take(int64_t at_ms, bool blink_on) {
    if (!error_.empty() || stopped_at_ms_ >= 0) return;
    if (gif_.bytes_written() >= max_bytes_) {
        stopped_at_ms_ = at_ms;
        return;
    }
    compose_view(blink_on, view_);
    const int rows = dos::machine().rows;
    gif_.add(at_ms, view_.data(), rows, rows > 25 ? 8 : 16, &error_);
}

void ScreenRecorder::clock_moving(int64_t from_ms, int64_t to_ms) {
    (void)from_ms;
    if (frame_ms(next_) >= to_ms) return;
    if (!dos::has_blinking_cells(dos::machine().vram, dos::machine().rows)) {
        // Every frame until then is the same picture: one frame carries the time.
        take(frame_ms(next_), true);
        while (frame_ms(next_) < to_ms)
            ++next_;
        return;
    }
    for (; frame_ms(next_) < to_ms; ++next_)
        take(frame_ms(next_), dos::blink_shows(frame_ms(next_)));
}

bool ScreenRecorder::finish(int64_t hold_ms, std::string* error) {
    // The last frame comes at the next frame time: the clock has not passed it yet.
    const int64_t at = frame_ms(next_);
    take(at, true);
    if (!error_.empty()) {
        *error = error_;
        return false;
    }
    return gif_.finish((stopped_at_ms_ >= 0 ? stopped_at_ms_ : at) + hold_ms, error);
}

} // namespace headless
