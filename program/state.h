// The Program state: every global variable of the reader, with its value at program
// start. The reader's routines read and write it directly; reset_state() puts it
// back to the start values (tests call it before each run).
#pragma once
#include <cstdint>
#include <cstdio>

#include "program/catalogue.h"

using ActionRoutine = void (*)();

constexpr int kBufferRows = 200;
constexpr int kBufferCols = 81;
constexpr int kFieldLen = 31;

struct ProgramState {
    // Design settings: the design switches store each design's values (SELHighB
    // excepted: no design changes it).
    int16_t CENTERX = 40;  // column on which the pull-down boxes are centred
    int16_t CENTERY = 37;  // row on which the pull-down boxes are centred
    int16_t TBLOCY = 24;   // the toolbar row
    int16_t TBNormF = 3;   // foreground of a toolbar caption that is not current
    int16_t TBHighF = 11;  // foreground of the current section's caption
    int16_t TBNormB = 0;   // background of a toolbar caption that is not current
    int16_t TBHighB = 0;   // background of the current section's caption
    int16_t SELNorm = 8;   // foreground of an item line that is not current
    int16_t SELHighF = 11; // foreground of the current item line
    int16_t SELHighB = 7;  // background of the current item line

    int16_t whichmenu = 0;     // design in use, 1, 2, ...; 0 none chosen yet; -1 left the chooser
    int16_t GoMag = 0;         // 1 once the main menu is set up: a design switch repaints it
    int16_t Select = 1;        // highlighted line of the design chooser, 1 to the designs
    int16_t currentmenu = 1;   // toolbar section open in the main menu, 1-9
    int16_t currentselect = 1; // highlighted item of that section's pull-down, 1-NumSelect

    FILE* dfp = nullptr;     // the open content data file; none when it could not open
    int16_t article = 1;     // Item number of the article or ANSI item being shown
    int16_t currentline = 1; // article line on the bottom row of the viewer, 1-based
    int16_t lastline = 0;    // lines of the loaded article; 0 while the buffer is blank
    int32_t percent = 0;     // reading position of the article viewer, 0-100
    int16_t done = 0;        // non-zero ends the main loop
    int16_t pic = 1;         // picture to show: 1 opening, 2 closing, 3 the picture item
    int16_t Mouse = 0;       // 1 with a pointer driver; 0 makes every pointer call do nothing

    // The open pull-down's frame, 1-based screen cells; item t stands on row y1 + 2t.
    int16_t x1 = 0; // left column
    int16_t y1 = 0; // top row
    int16_t x2 = 0; // right column
    int16_t y2 = 0; // bottom row

    // The Article buffer (with lastline).
    char Buffer[kBufferRows][kBufferCols] = {}; // text lines of the loaded article
    char Author[kFieldLen] = {}; // author of the loaded article, space-filled, no terminator
    char Title[kFieldLen] = {};  // title of the loaded article, space-filled, no terminator

    // The DOS screen saved by DosOff and put back by DosOn.
    int16_t dosy = 0;                // saved cursor row
    int16_t dosx = 0;                // saved cursor column
    uint16_t DosBuffer[25][80] = {}; // saved 80x25 screen, one text cell each

    // Action routine of each (section, item), filled once by InitVars; empty slots do nothing.
    ActionRoutine Action[kSections][kMaxItems] = {};
};

extern ProgramState state;

// Back to the values at program start (closes nothing: the caller owns dfp).
void reset_state();

// Blanks the Article buffer, its title and author, and empties it (lastline 0).
void ClearBuffer();
