// The Program state: every global variable of the reader, with its value at program
// start. Every Part reads and writes it directly; reset_state() puts it back to the
// start values (tests call it before each run).
#pragma once
#include <cstdint>
#include <cstdio>

#include "program/catalogue.h"

using ActionRoutine = void (*)();

constexpr int kBufferRows = 200;
constexpr int kBufferCols = 81;
constexpr int kFieldLen = 31;

struct ProgramState {
    // Design settings (their per-design values are stored by the design switches).
    int16_t CENTERX = 40;
    int16_t CENTERY = 37;
    int16_t TBLOCY = 24;
    int16_t TBNormF = 3;
    int16_t TBHighF = 11;
    int16_t TBNormB = 0;
    int16_t TBHighB = 0;
    int16_t SELNorm = 8;
    int16_t SELHighF = 11;
    int16_t SELHighB = 7;

    int16_t whichmenu = 0; // 1-8; 0 none chosen yet; -1 the reader left the chooser
    int16_t GoMag = 0;     // 1 once the main menu is set up
    int16_t Select = 1;    // highlighted line of the design chooser
    int16_t currentmenu = 1;
    int16_t currentselect = 1;

    FILE* dfp = nullptr; // the open content data file
    int16_t article = 1;
    int16_t currentline = 1;
    int16_t lastline = 0;
    int32_t percent = 0;
    int16_t done = 0;
    int16_t pic = 1;
    int16_t Mouse = 0;

    // The last pull-down box drawn, frame included, 1-based screen cells.
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    // The Article buffer.
    char Buffer[kBufferRows][kBufferCols] = {};
    char Author[kFieldLen] = {};
    char Title[kFieldLen] = {};

    // Saved DOS screen of DosOff / DosOn.
    int16_t dosy = 0, dosx = 0;
    uint16_t DosBuffer[25][80] = {};

    ActionRoutine Action[kSections][kMaxItems] = {};
};

extern ProgramState state;

// Back to the values at program start (closes nothing: the caller owns dfp).
void reset_state();

// Blanks the Article buffer, its title and author, and empties it (lastline 0).
void ClearBuffer();
