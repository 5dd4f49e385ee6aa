// Runs the reader (or any routine of it) headless from a script, and hands back the
// final screen, the Program state values and the programs it would have run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/recorder.h"
#include "platform/output_speed.h"

namespace replay {

struct ReplayOptions {
    std::string dir;          // folder to run in; empty: the current one
    std::string script;       // the steps
    std::string script_name;  // named in messages: the file name, or "--keys"
    char separator = '\n';    // between steps: '\n' in a file, ';' for --keys
    int64_t settle_ms = 1000; // quiet time after the last step that ends a run
    bool mouse = true;        // a pointer driver is installed
    // Console output speed, bytes a second; 0: standard output takes no time.
    uint32_t output_speed = dos::kDefaultOutputSpeed;
    std::function<int()> program; // what to run; empty: the whole reader (run_replay)
    // Set: the run is recorded into this animated GIF as a person would have watched
    // it, `record_fps` frames a second, the last frame held (looping with record_loop).
    std::string record_gif;
    int record_fps = headless::ScreenRecorder::kDefaultFps;
    bool record_loop = false;
    uint64_t record_max_bytes = headless::ScreenRecorder::kDefaultMaxBytes;
    // Called as the virtual clock moves on, with the host (for a progress line).
    std::function<void(headless::HeadlessHost&)> on_clock;
};

struct ReplayResult {
    bool ok = false;      // false: the script or the folder was bad, nothing ran
    std::string error;    // then "name:line: message" or the folder's problem
    bool exited = false;  // the program returned (else the script ran out)
    bool stalled = false; // stopped: it only delayed, ten virtual minutes after the script
    int exit_status = 0;
    int mode = 3; // text mode at the end: 3 or 64
    int rows = 25;
    std::vector<uint8_t> cells;       // video memory of the rows shown, character then attribute
    int cursor_x = 1, cursor_y = 1;   // 1-based screen cell
    bool pointer_shown = false;       // the driver shows its pointer at the end ...
    int pointer_x = 1, pointer_y = 1; // ... on this 1-based screen cell
    int64_t now_ms = 0;               // the virtual clock at the end
    std::vector<headless::ChildRun> runs;
    bool data_file_open = false;    // the reader held its data file open at the end
    std::string state;              // the Program state as name=value lines
    std::string record_error;       // the recording could not be written (it is incomplete)
    int64_t record_stopped_ms = -1; // the recording reached its bound here and ends there

    std::string text() const; // the screen as UTF-8 rows
    // The cells as a person sees them: the pointer's cell shown inverted when shown.
    std::vector<uint8_t> cells_with_pointer() const;
    std::string attributes() const; // the attribute plane, two hex digits a cell
};

// The script's first bad step as "name:line: message", or "" when every step is good.
std::string script_error(const ReplayOptions& options);

// Resets the machine and the Program state, attaches a headless host playing the
// script and runs the program (the whole reader unless `program` is set) until it
// returns or waits once the script is used up. The working folder is put back
// afterwards; a data file left open is closed. Library replay_lib.
ReplayResult run_replay(const ReplayOptions& options);

// The same for the routine `options.program`, which must be set (not a program file:
// dos::run_program runs those); library replay_core, which links the Program state
// but not the reader's routines.
ReplayResult run_routine(const ReplayOptions& options);

} // namespace replay
