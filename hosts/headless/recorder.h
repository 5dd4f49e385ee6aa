// Records the emulated screen as a person would have watched it, on the virtual clock
// of a headless host: one frame every 1/fps second, blinking cells in the phase of
// that moment, the mouse pointer where the driver shows it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/gif_animation.h"

namespace headless {

class ScreenRecorder {
  public:
    static constexpr int kDefaultFps = 10;
    static constexpr int kMaxFps = 50;       // GIF viewers slow down shorter frames
    static constexpr int64_t kHoldMs = 3000; // the last frame of a looping animation
    // A blinking prompt adds some KB a second, a long wait in a script hours of it.
    static constexpr uint64_t kDefaultMaxBytes = uint64_t{100} << 20;

    // `fps` from 1 to kMaxFps. Once the animation holds `max_bytes`, the recording
    // stops: no more frames are taken, and finish() ends it there.
    ScreenRecorder(render::GifAnimation& gif, int fps, uint64_t max_bytes = kDefaultMaxBytes);

    // The clock moves from `from_ms` to `to_ms`; the frames due in between show the
    // screen as it is now. Give it every move of the clock from 0 on
    // (HeadlessHost::on_clock).
    void clock_moving(int64_t from_ms, int64_t to_ms);

    // The last frame: the screen as it stands now, blinking cells shown, held for
    // `hold_ms`; or, when the recording stopped at its bound, the last frame taken, held
    // from there. Closes the animation; false with the first error met.
    bool finish(int64_t hold_ms, std::string* error);

    // The recording stopped at its bound, at this time on the clock; -1 while it runs.
    int64_t stopped_at_ms() const { return stopped_at_ms_; }

  private:
    int64_t frame_ms(int64_t index) const { return index * 1000 / fps_; }
    void take(int64_t at_ms, bool blink_on);

    render::GifAnimation& gif_;
    int fps_;
    uint64_t max_bytes_;
    int64_t stopped_at_ms_ = -1;
    int64_t next_ = 0; // index of the next frame due
    std::vector<uint8_t> view_;
    std::string error_;
};

} // namespace headless
