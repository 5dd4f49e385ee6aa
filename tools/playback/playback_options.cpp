#include "tools/playback/playback_options.h"

#include <charconv>

namespace playback {
namespace {

using headless::ScreenRecorder;

bool parse_fps(const std::string& text, int& fps) {
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, fps);
    return !text.empty() && ec == std::errc() && stop == end && fps >= 1 &&
           fps <= ScreenRecorder::kMaxFps;
}

} // namespace

Taken take_option(const std::vector<std::string>& args, size_t& i, Options& options,
                  std::string& error) {
    const std::string& option = args[i];
    const bool has_value = i + 1 < args.size();
    const std::string value = has_value ? args[i + 1] : "";
    if (option == "--instant") {
        options.speed = 0;
        options.speed_given = true;
        return Taken::kTaken;
    }
    if (option == "--loop") {
        options.loop = true;
        options.recording_option = true;
        return Taken::kTaken;
    }
    if (option == "--speed") {
        if (!has_value) {
            error = "--speed needs a rate";
            return Taken::kBad;
        }
        if (!dos::parse_output_speed(value, options.speed, error)) return Taken::kBad;
        options.speed_given = true;
    } else if (option == "--fps") {
        if (!parse_fps(value, options.fps)) {
            error =
                "--fps takes 1 to " + std::to_string(ScreenRecorder::kMaxFps) + " frames a second";
            return Taken::kBad;
        }
        options.recording_option = true;
    } else if (option == "--record") {
        if (value.empty()) {
            error = "--record needs an output file";
            return Taken::kBad;
        }
        options.record_file = value;
    } else {
        return Taken::kNotOurs;
    }
    ++i;
    return Taken::kTaken;
}

bool check_options(const Options& options, std::string& error) {
    if (options.record_file.empty() && options.recording_option) {
        error = "--fps and --loop go with --record";
        return false;
    }
    return true;
}

const std::string& help() {
    static const std::string kHelp =
        "  RATE, the console's pace: bits a second (2400, 9600bps), bytes a second\n"
        "  (1200cps, 1200B/s), or 0 or instant (as --instant); default " +
        std::to_string(dos::kDefaultOutputSpeed * 10) +
        " bps\n"
        "  --record: the run played headless into an animated GIF, N frames a second\n"
        "  (--fps: " +
        std::to_string(ScreenRecorder::kDefaultFps) + ", at most " +
        std::to_string(ScreenRecorder::kMaxFps) +
        "), the last frame held (--loop: then it starts again)\n";
    return kHelp;
}

} // namespace playback
