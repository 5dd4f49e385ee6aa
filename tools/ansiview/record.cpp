#include "tools/ansiview/record.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "hosts/headless/gif_animation.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/recorder.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/output_speed.h"
#include "tools/output/output_file.h"
#include "tools/progress/progress_line.h"

namespace ansiview {

int record(const Args& args, std::string_view art) {
    // The file outlives the animation, which writes into it.
    tool_output::OutputFile file;
    render::GifAnimation gif;
    std::string error;
    if (!file.open(args.out_path, &error) || !gif.open(file.stream(), args.play.loop, &error)) {
        report(error);
        return 1;
    }
    // No script: nothing but the piece happens, however long it plays.
    headless::HeadlessHost host({}, INT64_MAX, INT64_MAX);
    headless::ScreenRecorder recorder(gif, args.play.fps, args.play.record_max_bytes);
    dos::attach_host(&host);
    host.on_clock([&recorder](int64_t from, int64_t to) { recorder.clock_moving(from, to); });
    dos::textmode(args.rows == 50 ? 64 : 3);
    dos::set_output_speed(args.play.speed);
    progress::ProgressLine progress;
    try {
        // Played until its end, or until the recording stops at its bound.
        for (size_t i = 0; i < art.size() && recorder.stopped_at_ms() < 0; ++i) {
            dos::write_stdout(static_cast<uint8_t>(art[i]));
            if (progress.due())
                progress.show("ansiview: recording " + args.files.front() + ", " +
                              std::to_string(i * 100 / art.size()) + "%");
        }
    } catch (const headless::RunEnded&) {
        // Only a program waiting for input ends a run; the piece is played by then.
    }
    dos::attach_host(nullptr);
    if (!recorder.finish(headless::ScreenRecorder::kHoldMs, &error)) {
        // A failed write says why; the animation only that it could not go on.
        const std::string failure = file.failure();
        error = failure.empty() ? "cannot write " + args.out_path + ": " + error : failure;
    } else if (file.commit(&error)) {
        if (recorder.stopped_at_ms() < 0) return 0;
        error = playback::bound_reached(args.play, recorder.stopped_at_ms());
    }
    report(error);
    return 1;
}

} // namespace ansiview
