// The command line of nocturnix-replay.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/playback/playback_options.h"

namespace replay {

struct CommandLine {
    std::string dir;
    std::string script_file; // --script
    std::string keys;        // --keys
    bool has_keys = false;
    std::string cells_file, text_file, attrs_file, png_file, state_file, runs_file;
    int64_t settle_ms = 1000;
    bool mouse = true;
    bool pointer = false; // --pointer: the PNG shows the mouse pointer
    // The console's output speed (the environment variable is not read: runs are the
    // same everywhere) and the run recorded as an animated GIF.
    playback::Options play;
    std::string error; // set when the command line is bad
};

// Reads the arguments after the program name (-h, --help and --version are answered
// before).
CommandLine parse_command_line(const std::vector<std::string>& args);

// The usage text.
const char* usage();

} // namespace replay
