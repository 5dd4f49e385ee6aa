#include "tools/replay/replay_args.h"

#include <charconv>

namespace replay {

const char* usage() {
    static const std::string kUsage =
        std::string("usage: nocturnix-replay [--dir DIR] (--script FILE | --keys STEPS)\n"
                    "         [--cells FILE] [--text FILE] [--attrs FILE] [--png FILE]\n"
                    "         [--state FILE] [--runs FILE] [--settle MS] ") +
        playback::kSpeedSynopsis + "\n         [--no-mouse] [--pointer] [" +
        playback::kRecordSynopsis + "]\n" + playback::help();
    return kUsage.c_str();
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    auto fail = [&cl](const std::string& message) {
        cl.error = message;
        return cl;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const playback::Taken taken = playback::take_option(args, i, cl.play, cl.error);
        if (taken == playback::Taken::kBad) return cl;
        if (taken == playback::Taken::kTaken) continue;
        const std::string& opt = args[i];
        if (opt == "--no-mouse") {
            cl.mouse = false;
            continue;
        }
        if (opt == "--pointer") {
            cl.pointer = true;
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
                                                  : nullptr;
        if (!target && opt != "--settle") return fail("unknown option " + opt);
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
        if (opt == "--keys") cl.has_keys = true;
        *target = value;
    }
    if (cl.script_file.empty() == !cl.has_keys)
        return fail("give exactly one of --script FILE and --keys STEPS");
    playback::check_options(cl.play, cl.error);
    return cl;
}

} // namespace replay
