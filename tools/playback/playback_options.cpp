/*
 * Reads the playback options shared by the replay and viewer tools, one argument at a time.
 * take_option looks at args[i], and for an option with a value it reads args[i + 1] and moves `i`
 * onto it, so the caller's loop steps past both. check_options runs once after every argument has
 * been read and rejects recording settings given without --record. bound_reached and help build
 * their messages from the same limits the parser enforces, so the text and the checks agree.
 */
#include "tools/playback/playback_options.h"

#include <charconv>
#include <cstdio>

namespace playback {
namespace {

using headless::ScreenRecorder;

// A whole number from `low` to `high`, nothing else.
bool parse_number(const std::string& text, int low, int high, int& value) {
    // from_chars accepts no leading sign or space, so " 5" fails, and requiring stop == end
    // rejects trailing text: "30x" stops after "30" and returns false.
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && stop == end && value >= low && value <= high;
}

} // namespace

Taken take_option(const std::vector<std::string>& args, size_t& i, Options& options,
                  std::string& error) {
    const std::string& option = args[i];
    // With no argument after the option, `value` is empty, which parse_number rejects, so --fps or
    // --record-max given last fails like a bad number.
    const bool has_value = i + 1 < args.size();
    const std::string value = has_value ? args[i + 1] : "";
    // A flag without a value returns before the ++i below, so `i` stays on the flag itself.
    if (option == "--instant") {
        options.speed = 0;
        options.speed_given = true;
        return Taken::kTaken;
    }
    // Marking recording_option lets check_options refuse --loop when no --record follows.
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
        // parse_output_speed fills `error` itself when the rate is bad.
        if (!dos::parse_output_speed(value, options.speed, error)) return Taken::kBad;
        options.speed_given = true;
    } else if (option == "--fps") {
        if (!parse_number(value, 1, ScreenRecorder::kMaxFps, options.fps)) {
            error =
                "--fps takes 1 to " + std::to_string(ScreenRecorder::kMaxFps) + " frames a second";
            return Taken::kBad;
        }
        options.recording_option = true;
    } else if (option == "--record-max") {
        int mib = 0;
        if (!parse_number(value, 1, kMaxRecordMib, mib)) {
            error = "--record-max takes 1 to " + std::to_string(kMaxRecordMib) + " MiB";
            return Taken::kBad;
        }
        // Cast before shifting: 65536 << 20 is 2^36, which overflows an int; 64 MiB becomes
        // 67108864 bytes.
        options.record_max_bytes = static_cast<uint64_t>(mib) << 20;
        options.recording_option = true;
    } else if (option == "--record") {
        // An empty value covers both a missing argument and an empty one, as in --record "".
        if (value.empty()) {
            error = "--record needs an output file";
            return Taken::kBad;
        }
        options.record_file = value;
    } else {
        // `i` is left untouched so the caller can try its own options on args[i].
        return Taken::kNotOurs;
    }
    // Steps past the consumed value, leaving `i` on the option's last argument, as Taken::kTaken
    // promises.
    ++i;
    return Taken::kTaken;
}

bool check_options(const Options& options, std::string& error) {
    // --record alone is fine; only the three recording settings need it.
    if (options.record_file.empty() && options.recording_option) {
        error = "--fps, --loop and --record-max go with --record";
        return false;
    }
    return true;
}

std::string bound_reached(const Options& options, int64_t at_ms) {
    char seconds[32];
    // Milliseconds shown as seconds with one decimal: 12345 becomes "12.3".
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(at_ms) / 1000);
    return options.record_file + ": the recording stopped at its bound of " +
           std::to_string(options.record_max_bytes >> 20) + " MiB (--record-max), " + seconds +
           " s in; it ends there";
}

const std::string& help() {
    // Built once on the first call and kept. The speed default is stored in bytes a second and
    // printed as ten times that in bits a second.
    static const std::string kHelp =
        "  RATE, the console's pace: bits a second (2400, 9600bps), bytes a second\n"
        "  (1200cps, 1200B/s), or 0 or instant (as --instant); default " +
        std::to_string(dos::kDefaultOutputSpeed * 10) +
        " bps\n"
        "  --record: the run played headless into an animated GIF, N frames a second\n"
        "  (--fps: " +
        std::to_string(ScreenRecorder::kDefaultFps) + ", at most " +
        std::to_string(ScreenRecorder::kMaxFps) +
        "), the last frame held (--loop: then it starts\n"
        "  again); it stops once the GIF holds MIB MiB (--record-max: " +
        std::to_string(ScreenRecorder::kDefaultMaxBytes >> 20) +
        "), ends at\n"
        "  its last frame, and the program says so and exits with status 1\n";
    return kHelp;
}

} // namespace playback
