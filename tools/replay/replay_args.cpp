#include "tools/replay/replay_args.h"

#include <charconv>

#include "hosts/headless/recorder.h"

namespace replay {

const char* const kUsage =
    "usage: nocturnix-replay [--dir DIR] (--script FILE | --keys STEPS)\n"
    "         [--cells FILE] [--text FILE] [--attrs FILE] [--png FILE]\n"
    "         [--state FILE] [--runs FILE] [--settle MS] [--speed RATE | --instant]\n"
    "         [--no-mouse] [--pointer] [--record FILE.gif [--fps N] [--loop]]\n";

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    auto fail = [&cl](const std::string& message) {
        cl.error = message;
        return cl;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        if (opt == "--no-mouse") {
            cl.mouse = false;
            continue;
        }
        if (opt == "--pointer") {
            cl.pointer = true;
            continue;
        }
        if (opt == "--loop") {
            cl.loop = true;
            continue;
        }
        if (opt == "--instant") {
            cl.output_speed = 0;
            continue;
        }
        std::string* target = opt == "--dir"      ? &cl.dir
                              : opt == "--script" ? &cl.script_file
                              : opt == "--keys"   ? &cl.keys
                              : opt == "--cells"  ? &cl.cells_file
                              : opt == "--text"   ? &cl.text_file
                              : opt == "--attrs"  ? &cl.attrs_file
                              : opt == "--png"    ? &cl.png_file
                              : opt == "--state"  ? &cl.state_file
                              : opt == "--runs"   ? &cl.runs_file
                              : opt == "--record" ? &cl.record_file
                                                  : nullptr;
        if (!target && opt != "--settle" && opt != "--fps" && opt != "--speed")
            return fail("unknown option " + opt);
        if (i + 1 == args.size()) return fail(opt + " needs a value");
        const std::string& value = args[++i];
        if (opt == "--settle") {
            int64_t ms = -1;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (ec != std::errc() || end != value.data() + value.size() || ms < 0)
                return fail("--settle: bad milliseconds \"" + value + "\"");
            cl.settle_ms = ms;
            continue;
        }
        if (opt == "--fps") {
            int fps = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), fps);
            if (ec != std::errc() || end != value.data() + value.size() || fps < 1 ||
                fps > headless::ScreenRecorder::kMaxFps)
                return fail("--fps takes 1 to " +
                            std::to_string(headless::ScreenRecorder::kMaxFps) + " frames a second");
            cl.fps = fps;
            cl.fps_given = true;
            continue;
        }
        if (opt == "--speed") {
            std::string error;
            if (!dos::parse_output_speed(value, cl.output_speed, error)) return fail(error);
            continue;
        }
        if (opt == "--keys") cl.has_keys = true;
        *target = value;
    }
    if (cl.script_file.empty() == !cl.has_keys)
        return fail("give exactly one of --script FILE and --keys STEPS");
    if (cl.record_file.empty() && (cl.fps_given || cl.loop))
        return fail("--fps and --loop go with --record");
    return cl;
}

} // namespace replay
