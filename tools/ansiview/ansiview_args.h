// The command line of ansiview.
#pragma once
#include <string>
#include <vector>

#include "platform/output_speed.h"

namespace ansiview {

struct Args {
    std::vector<std::string> files; // one, or with --png-dir any number
    int rows = 25;                  // the DOS screen: 25 or 50 rows
    bool tall = false;              // draw on a canvas as tall as the piece instead of scrolling
    enum class Output {
        kTerminal,
        kPng,
        kText,
        kCells,
        kRecord,
        kPngDir
    } output = Output::kTerminal;
    std::string out_path; // the output file, or with --png-dir the folder
    int fps = 10;         // --record: frames a second
    bool loop = false;    // --record: the animation starts again after its last frame
    // Console output speed in bytes a second (0: instant), and whether the command
    // line set it (else the environment variable may).
    uint32_t speed = dos::kDefaultOutputSpeed;
    bool speed_given = false;
};

// Parses argv[1..]; false with a message in `error` for a bad command line.
bool parse_args(const std::vector<std::string>& args, Args& parsed, std::string& error);

extern const char kUsage[];

} // namespace ansiview
