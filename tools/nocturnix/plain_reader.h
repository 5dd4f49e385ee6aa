// The issue as a line-oriented program, for screen readers, braille displays and
// terminals that cannot draw the screen: numbered lists of the sections and their
// items, an article's text a screenful at a time, an art piece or picture as one line
// of words. It writes no escape sequence and draws nothing; the terminal keeps its
// own line editing, and every command is a line of plain letters and digits.
#pragma once
#include <cstdio>
#include <vector>

#include "platform/cp437.h"
#include "tools/descriptions/descriptions.h"

namespace plain {

struct Options {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    int page_lines = 20;                            // article lines shown at a time
    cp437::Charset charset = cp437::Charset::kUtf8; // how characters are written
    // What the art items show; an item without an entry is named by its caption alone.
    std::vector<descriptions::Description> descriptions;
};

// Runs the session in the current folder, which holds the issue: opens ZEB1.DAT,
// reads commands until "q" or the end of the input, and returns the exit status, 0.
int run(const Options& options);

// Article lines shown at a time in a terminal of `rows` rows: the rest keeps the
// title and the prompt on the screen.
int page_lines_for(int rows);

} // namespace plain
