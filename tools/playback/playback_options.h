// The options that ansiview and nocturnix-replay share: the console's output speed
// (--speed RATE, --instant) and the run recorded as an animated GIF (--record FILE.gif,
// --fps N, --loop, --record-max MIB). One parse and one help text for both programs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/recorder.h"
#include "platform/output_speed.h"

namespace playback {

struct Options {
    uint32_t speed = dos::kDefaultOutputSpeed; // bytes a second; 0: instant
    bool speed_given = false;                  // else the program's default stands
    std::string record_file;                   // --record; empty: no recording
    int fps = headless::ScreenRecorder::kDefaultFps;
    bool loop = false; // the animation starts again after its last frame
    // The recording stops once the animation holds this many bytes.
    uint64_t record_max_bytes = headless::ScreenRecorder::kDefaultMaxBytes;
    bool recording_option = false; // --fps, --loop or --record-max was given
};

enum class Taken {
    kNotOurs, // args[i] is none of these options
    kTaken,   // read into the options, `i` on its last argument
    kBad,     // one of these, with a bad or missing value: `error` says why
};

// Reads args[i] if it is one of these options, with its value.
Taken take_option(const std::vector<std::string>& args, size_t& i, Options& options,
                  std::string& error);

// Once every argument is read: false with `error` when --fps, --loop or --record-max
// come without --record.
bool check_options(const Options& options, std::string& error);

// The synopsis of each, and the lines that explain them for a usage text.
constexpr const char* kSpeedSynopsis = "[--speed RATE | --instant]";
constexpr const char* kRecordSynopsis = "--record FILE.gif [--fps N] [--loop] [--record-max MIB]";
// The largest --record-max, in MiB.
constexpr int kMaxRecordMib = 65536;
const std::string& help();

// What a recording that reached its bound at `at_ms` holds: "FILE: the recording
// stopped at its bound of N MiB (--record-max), S s in; it ends there".
std::string bound_reached(const Options& options, int64_t at_ms);

} // namespace playback
