#include "tools/ansiview/ansiview_args.h"

#include <charconv>

#include "hosts/headless/recorder.h"

namespace ansiview {

const char kUsage[] =
    "usage: ansiview FILE [--rows 25|50] [--speed RATE | --instant]\n"
    "       ansiview FILE [--rows 25|50] [--tall] [--png OUT | --text OUT | --cells OUT]\n"
    "       ansiview FILE [--rows 25|50] [--speed RATE] --record OUT.gif [--fps N] [--loop]\n"
    "       ansiview --png-dir DIR [--rows 25|50] [--tall] FILE...\n"
    "  plays an ANSI art file through the DOS console in this terminal at the\n"
    "  console's pace (a key stops it), then waits for a key; with --png, --text or\n"
    "  --cells it draws headless into OUT instead (--tall: on a canvas as tall as the\n"
    "  piece, however tall); --record plays it headless into an animated GIF, N\n"
    "  frames a second (10; at most 50), the last frame held (--loop: then it starts\n"
    "  again); --png-dir draws every FILE into DIR as a PNG named after it, and exits\n"
    "  1 if any failed\n"
    "  RATE: bits a second (2400, 9600bps), bytes a second (1200cps, 1200B/s), or\n"
    "  0 or instant; default 115200 bps, or NOCTURNIX_OUTPUT_SPEED\n";

bool parse_args(const std::vector<std::string>& args, Args& parsed, std::string& error) {
    bool recording_option = false; // --fps or --loop
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool has_value = i + 1 < args.size();
        if (a == "--rows") {
            if (!has_value || (args[i + 1] != "25" && args[i + 1] != "50")) {
                error = "--rows takes 25 or 50";
                return false;
            }
            parsed.rows = std::stoi(args[++i]);
        } else if (a == "--speed") {
            if (!has_value) {
                error = "--speed needs a rate";
                return false;
            }
            if (!dos::parse_output_speed(args[++i], parsed.speed, error)) return false;
            parsed.speed_given = true;
        } else if (a == "--instant") {
            parsed.speed = 0;
            parsed.speed_given = true;
        } else if (a == "--tall") {
            parsed.tall = true;
        } else if (a == "--fps") {
            int fps = 0;
            const std::string value = has_value ? args[i + 1] : "";
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), fps);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
                fps < 1 || fps > headless::ScreenRecorder::kMaxFps) {
                error = "--fps takes 1 to " + std::to_string(headless::ScreenRecorder::kMaxFps) +
                        " frames a second";
                return false;
            }
            parsed.fps = fps;
            recording_option = true;
            ++i;
        } else if (a == "--loop") {
            parsed.loop = true;
            recording_option = true;
        } else if (a == "--png" || a == "--text" || a == "--cells" || a == "--record" ||
                   a == "--png-dir") {
            if (!has_value) {
                error = a + (a == "--png-dir" ? " needs a folder" : " needs an output file");
                return false;
            }
            if (parsed.output != Args::Output::kTerminal) {
                error = "only one of --png, --text, --cells, --record and --png-dir";
                return false;
            }
            parsed.output = a == "--png"      ? Args::Output::kPng
                            : a == "--text"   ? Args::Output::kText
                            : a == "--record" ? Args::Output::kRecord
                            : a == "--cells"  ? Args::Output::kCells
                                              : Args::Output::kPngDir;
            parsed.out_path = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            parsed.files.push_back(a);
        }
    }
    if (parsed.files.empty()) {
        error = "no file given";
        return false;
    }
    if (parsed.files.size() > 1 && parsed.output != Args::Output::kPngDir) {
        error = "only one file (many with --png-dir)";
        return false;
    }
    if (parsed.tall && parsed.output == Args::Output::kTerminal) {
        error = "--tall draws headless: give --png, --text or --cells";
        return false;
    }
    if (parsed.tall && parsed.output == Args::Output::kRecord) {
        error = "--record plays on the screen: --tall cannot go with it";
        return false;
    }
    if (recording_option && parsed.output != Args::Output::kRecord) {
        error = "--fps and --loop go with --record";
        return false;
    }
    return true;
}

} // namespace ansiview
