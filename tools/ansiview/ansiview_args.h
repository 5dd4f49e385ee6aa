// The command line of ansiview.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/playback/playback_options.h"

namespace ansiview {

struct Args {
    std::vector<std::string> files; // one, or with --png-dir any number
    int rows = 25;                  // the DOS screen: 25 or 50 rows
    bool rows_given = false;        // else a file's SAUCE font may choose 50
    bool info = false;              // --info: describe each file's SAUCE record instead
    int width = 0;                  // --width: columns, 1 to 255; 0: the record's, else 80
    // What a file's SAUCE record hints, when an option says otherwise: iCE colours,
    // 8 or 9 pixel letters, the CRT's aspect ratio.
    std::optional<bool> ice;
    std::optional<int> letter_width;
    std::optional<bool> aspect;
    bool tall = false; // draw on a canvas as tall as the piece instead of scrolling
    enum class Output {
        kTerminal,
        kPng,
        kText,
        kCells,
        kRecord,
        kPngDir
    } output = Output::kTerminal;
    std::string out_path; // the output file, or with --png-dir the folder
    // The console's output speed (when not given, the environment variable may set
    // it) and, with --record, the recording's frames a second and whether it loops.
    playback::Options play;
};

// Parses argv[1..]; false with a message in `error` for a bad command line.
bool parse_args(const std::vector<std::string>& args, Args& parsed, std::string& error);

// The usage text.
const char* usage();

// "ansiview: MESSAGE" on standard error, the names in it with their control characters
// made visible.
void report(const std::string& message);

} // namespace ansiview
