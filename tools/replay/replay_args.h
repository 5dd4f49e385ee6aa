// The command line of nocturnix-replay.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/output_speed.h"

namespace replay {

struct CommandLine {
    std::string dir;
    std::string script_file; // --script
    std::string keys;        // --keys
    bool has_keys = false;
    std::string cells_file, text_file, attrs_file, png_file, state_file, runs_file;
    int64_t settle_ms = 1000;
    uint32_t output_speed = dos::kDefaultOutputSpeed; // --speed RATE, --instant
    bool mouse = true;
    bool pointer = false;    // --pointer: the PNG shows the mouse pointer
    std::string record_file; // --record: the run as an animated GIF
    int fps = 10;            // --fps: its frames a second
    bool fps_given = false;
    bool loop = false; // --loop: it starts again after its last frame
    std::string error; // set when the command line is bad
};

// Reads the arguments after the program name (-h, --help and --version are answered
// before).
CommandLine parse_command_line(const std::vector<std::string>& args);

extern const char* const kUsage;

} // namespace replay
