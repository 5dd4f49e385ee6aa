// nocturnix-replay: runs the reader headless from a script and writes what it ends on.
#include <cstdio>

#include "hosts/headless/render.h"
#include "tools/input/read_input.h"
#include "tools/replay/replay.h"
#include "tools/progress/progress_line.h"
#include "tools/replay/replay_args.h"
#include "tools/cli/command_line.h"
#include "tools/issue_folder/issue_folder.h"
#include "tools/output/output_file.h"

namespace {

// A script is keys, clicks and waits, one a line: a megabyte is tens of thousands.
constexpr size_t kMaxScript = tool_input::kMiB;

// The usage text comes from the replay argument parser, so --help and usage errors show the same
// words.
const cli::Tool kTool{"nocturnix-replay", replay::usage()};

// Reports the failure under the tool's name and returns false, so the caller can go on to the
// other outputs.
bool write_file(const std::string& path, const std::string& data) {
    std::string error;
    if (tool_output::write_file(path, data, &error)) return true;
    cli::report(kTool, error);
    return false;
}

std::string runs_text(const std::vector<headless::ChildRun>& runs) {
    std::string out;
    for (const headless::ChildRun& run : runs) {
        for (size_t i = 0; i < run.argv.size(); ++i)
            out += (i ? " " : "") + run.argv[i];
        out += '\n';
    }
    return out;
}

} // namespace

// Exit status 2 means the script could not be read, was bad, or the run failed. Status 1 means the
// issue folder was not found, an output or the recording went wrong, or the run stalled. Status 0
// means everything that was asked for was written.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(kTool, arguments)) return *status;
    replay::CommandLine cl = replay::parse_command_line(arguments);
    if (!cl.error.empty()) return cli::bad_usage(kTool, cl.error);

    replay::ReplayOptions options;
    options.settle_ms = cl.settle_ms;
    options.mouse = cl.mouse;
    options.output_speed = cl.play.speed;
    // Steps given on the command line are separated by ';' rather than by newlines.
    if (cl.has_keys) {
        options.script = cl.keys;
        options.script_name = "--keys";
        options.separator = ';';
    } else {
        std::string error;
        // A script file larger than kMaxScript is refused rather than read.
        if (!tool_input::read_input(cl.script_file, kMaxScript, options.script, error)) {
            cli::report(kTool, "cannot read " + cl.script_file + ": " + error);
            return 2;
        }
        options.script_name = cl.script_file;
    }
    // The script is checked before the issue folder is looked up, so a bad step is reported even
    // when no issue can be found.
    if (const std::string error = replay::script_error(options); !error.empty()) {
        cli::report(kTool, error);
        return 2;
    }
    // The issue is found as the reader finds it; the run goes into its folder.
    const IssueFolder issue = find_issue_folder(cl.dir, "nocturnix-replay --dir DIR");
    if (!issue.error.empty()) {
        cli::report(kTool, issue.error);
        return 1;
    }
    // The run takes place inside the issue folder; run_replay changes into it and then back.
    options.dir = issue.path;

    options.record_gif = cl.play.record_file;
    options.record_fps = cl.play.fps;
    options.record_loop = cl.play.loop;
    options.record_max_bytes = cl.play.record_max_bytes;
    // Always constructed, but it draws nothing unless standard error is a terminal; clear() below
    // is then a no-op.
    progress::ProgressLine progress;
    if (!cl.play.record_file.empty()) {
        // Captures the progress line by reference; it lives until main returns, beyond run_replay,
        // which is the only caller of this callback.
        options.on_clock = [&progress](headless::HeadlessHost& host) {
            // due() throttles the redraws, so the text is formatted at most every 200 ms, and only
            // after the first 500 ms.
            if (!progress.due()) return;
            char line[120];
            // A line that does not fit in 120 bytes is cut short by snprintf rather than
            // overrunning the buffer.
            std::snprintf(line, sizeof line, "nocturnix-replay: recording, step %zu of %zu, %.1f s",
                          host.steps_delivered(), host.steps_total(),
                          static_cast<double>(host.now_ms()) / 1000);
            progress.show(line);
        };
    }
    replay::ReplayResult result = replay::run_replay(options);
    // Erased before any report, so that error messages do not land on top of the progress text.
    progress.clear();
    if (!result.ok) {
        cli::report(kTool, result.error);
        return 2;
    }

    // The &= keeps going after a failure, so every requested file is still tried and any single
    // failure makes the exit status 1.
    bool written = true;
    if (!cl.cells_file.empty())
        written &= write_file(cl.cells_file, std::string(result.cells.begin(), result.cells.end()));
    if (!cl.text_file.empty()) written &= write_file(cl.text_file, result.text());
    if (!cl.attrs_file.empty()) written &= write_file(cl.attrs_file, result.attributes());
    if (!cl.state_file.empty()) written &= write_file(cl.state_file, result.state);
    if (!cl.runs_file.empty()) written &= write_file(cl.runs_file, runs_text(result.runs));
    if (!cl.png_file.empty()) {
        std::string error;
        // More than 25 rows means the 50-row mode with 8-pixel glyphs; 25 rows use 16-pixel
        // glyphs, as a VGA shows them.
        int font_height = result.rows > 25 ? 8 : 16;
        std::vector<uint8_t> cells = cl.pointer ? result.cells_with_pointer() : result.cells;
        // Captures by reference; `cells` and `result` stay alive until write_file returns.
        const auto png = [&](std::FILE* out, std::string* why) {
            return render::write_png(out, cells.data(), result.rows, font_height, why);
        };
        if (!tool_output::write_file(cl.png_file, png, &error)) {
            cli::report(kTool, error);
            written = false;
        }
    }
    // A write error takes the place of the bound message. Either one sets the exit status to 1
    // even though the other outputs were written.
    if (!result.record_error.empty()) {
        cli::report(kTool, result.record_error);
        written = false;
    } else if (result.record_stopped_ms >= 0) {
        cli::report(kTool, playback::bound_reached(cl.play, result.record_stopped_ms));
        written = false;
    }
    // Reported last, after every output is written, and the exit status is 1 whatever else
    // succeeded.
    if (result.stalled) {
        std::fprintf(stderr,
                     "nocturnix-replay: stopped at %lld ms: the program went on delaying long "
                     "after the script without waiting for input\n",
                     static_cast<long long>(result.now_ms));
        return 1;
    }
    return written ? 0 : 1;
}
