// The command line of ansiview.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ansiview {

struct Args {
    std::string file;
    int rows = 25;     // the DOS screen: 25 or 50 rows
    bool tall = false; // draw on a canvas as tall as the piece instead of scrolling
    enum class Output { Terminal, Png, Text, Cells, Record } output = Output::Terminal;
    std::string out_path;
    int fps = 10;      // --record: frames a second
    bool loop = false; // --record: the animation starts again after its last frame
};

constexpr int kMaxTallRows = 2000;

// Parses argv[1..]; false with a message in `error` for a bad command line.
bool ParseArgs(const std::vector<std::string>& args, Args& parsed, std::string& error);

extern const char kUsage[];

// The bytes to draw: a trailing SAUCE record (and its comment block, from the 0x1A
// end-of-file mark before it) is metadata, not art.
size_t ArtLength(const std::string& data);

} // namespace ansiview
