/*
 * Runs a program against a scripted headless host and gathers what it leaves behind. run_routine
 * parses the script, opens the optional GIF before moving into the run folder, resets the machine
 * and the global Program state, and attaches a host. It then runs the program and detaches the
 * host even when an exception escapes. The screen, cursor, pointer, clock, child runs and state
 * are copied into a ReplayResult, the recording is finished or thrown away, and a data file left
 * open is closed. The recorder is fed by the host's clock callback, which also passes the host to
 * options.on_clock.
 */
#include "tools/replay/replay.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "program/state.h"
#include "hosts/headless/render.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/pointer_view.h"
#include "tools/output/output_file.h"

namespace replay {
namespace {

// A space-padded field without terminator, trailing spaces dropped, as UTF-8.
std::string field_text(const char* field, int size) {
    // Trailing spaces and NULs are both trimmed: "AB  " with size 4 gives "AB". Each byte is then
    // mapped from code page 437 to UTF-8, so bytes of 0x80 and above become several bytes.
    int len = size;
    while (len > 0 && (field[len - 1] == ' ' || field[len - 1] == '\0'))
        --len;
    std::string out;
    for (int i = 0; i < len; ++i)
        out += cp437::to_utf8(static_cast<uint8_t>(field[i]));
    return out;
}

// Program values come from the global `state`, and machine values from `r`, so it must run after
// every field of `r` is filled and before the data file is closed.
std::string state_lines(const ReplayResult& r) {
    std::string out;
    auto line = [&out](std::string_view name, const std::string& value) {
        out.append(name).append("=").append(value).append("\n");
    };
    // Every value is widened to long and printed in decimal, one name=value line each, in a fixed
    // order.
    auto num = [&line](std::string_view name, long value) { line(name, std::to_string(value)); };
    num("currentmenu", state.currentmenu);
    num("currentselect", state.currentselect);
    num("whichmenu", state.whichmenu);
    num("Select", state.Select);
    num("GoMag", state.GoMag);
    num("x1", state.x1);
    num("y1", state.y1);
    num("x2", state.x2);
    num("y2", state.y2);
    num("article", state.article);
    num("currentline", state.currentline);
    num("lastline", state.lastline);
    num("percent", state.percent);
    num("pic", state.pic);
    num("done", state.done);
    num("Mouse", state.Mouse);
    num("CENTERX", state.CENTERX);
    num("CENTERY", state.CENTERY);
    num("TBLOCY", state.TBLOCY);
    num("TBNormF", state.TBNormF);
    num("TBHighF", state.TBHighF);
    num("TBNormB", state.TBNormB);
    num("TBHighB", state.TBHighB);
    num("SELNorm", state.SELNorm);
    num("SELHighF", state.SELHighF);
    num("SELHighB", state.SELHighB);
    line("Title", field_text(state.Title, kFieldLen));
    line("Author", field_text(state.Author, kFieldLen));
    line("dfp", r.data_file_open ? "open" : "none");
    num("mode", r.mode);
    // The 1-based cell as "x,y"; a hidden pointer prints as "hidden" instead.
    line("cursor", std::to_string(r.cursor_x) + "," + std::to_string(r.cursor_y));
    line("pointer", r.pointer_shown
                        ? std::to_string(r.pointer_x) + "," + std::to_string(r.pointer_y)
                        : "hidden");
    num("now_ms", static_cast<long>(r.now_ms));
    num("exited", r.exited ? 1 : 0);
    return out;
}

// Puts the working folder back when a run leaves, however it leaves.
class FolderGuard {
  public:
    // If getcwd fails, for example on a path longer than the buffer, saved_ stays empty and the
    // destructor changes nothing.
    FolderGuard() {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) saved_ = buf;
    }
    ~FolderGuard() {
        // A destructor cannot report failure, so a failed chdir back is ignored.
        if (!saved_.empty() && chdir(saved_.c_str()) != 0) { /* nothing better to do */
        }
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

  private:
    std::string saved_;
};

// "name:line: message".
std::string step_error(const ReplayOptions& options, const script::ScriptError& error) {
    // Example: "run.txt:7: message".
    return options.script_name + ":" + std::to_string(error.line) + ": " + error.message;
}

} // namespace

// Uses the same parser and separator as run_routine, so it reports exactly the error that a run
// would stop on.
std::string script_error(const ReplayOptions& options) {
    const script::ParsedScript parsed = script::parse_script(options.script, options.separator);
    return parsed.error ? step_error(options, *parsed.error) : "";
}

// Only the rows shown are passed, so a 25-row screen gives 25 rows of text.
std::string ReplayResult::text() const {
    return render::screen_text(cells.data(), rows);
}

std::string ReplayResult::attributes() const {
    return render::screen_attributes(cells.data(), rows);
}

// The cell offset is ((row - 1) * kCols + column - 1) * 2. With 80 columns, the pointer at column
// 3, row 2 gives (80 + 2) * 2 = 164: byte 164 is the character and byte 165 the attribute.
std::vector<uint8_t> ReplayResult::cells_with_pointer() const {
    std::vector<uint8_t> out = cells;
    if (!pointer_shown) return out;
    size_t at = static_cast<size_t>(((pointer_y - 1) * dos::kCols + pointer_x - 1) * 2);
    // A pointer beyond the rows copied, such as row 30 on a 25-row screen, leaves the cells
    // unchanged.
    if (at + 1 >= out.size()) return out;
    // Character and attribute are joined into one cell word for pointer_cell_view, then split back
    // into the two bytes.
    auto shown = dos::pointer_cell_view(static_cast<uint16_t>(out[at] | out[at + 1] << 8));
    out[at] = static_cast<uint8_t>(shown & 0xFF);
    out[at + 1] = static_cast<uint8_t>(shown >> 8);
    return out;
}

ReplayResult run_routine(const ReplayOptions& options) {
    ReplayResult result;
    // On a bad script nothing runs: the result has ok false and the error set.
    script::ParsedScript parsed = script::parse_script(options.script, options.separator);
    if (parsed.error) {
        result.error = step_error(options, *parsed.error);
        return result;
    }

    // Created before going into the folder: paths are taken from where the run starts.
    // The file outlives the animation, which writes into it.
    tool_output::OutputFile record_file;
    render::GifAnimation gif;
    // The && stops at the first failure and leaves record_error set; the run still goes ahead,
    // only without a recorder.
    const bool gif_open = !options.record_gif.empty() &&
                          record_file.open(options.record_gif, &result.record_error) &&
                          gif.open(record_file.stream(), options.record_loop, &result.record_error);

    // Constructed after the GIF file is opened, so a relative --record path is resolved from the
    // starting folder. It restores that folder on every return and on exceptions.
    FolderGuard guard;
    // A folder that cannot be entered ends the run with ok false and the system's reason.
    if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) {
        result.error = options.dir + ": " + std::strerror(errno);
        return result;
    }

    // Each run starts from a reset machine and Program state; the mouse and speed settings are
    // applied after the reset.
    dos::reset_machine();
    reset_state();
    dos::set_mouse_installed(options.mouse);
    dos::set_output_speed(options.output_speed);
    // The steps are moved into the host; `parsed` is not used after this.
    headless::HeadlessHost host(std::move(parsed.steps), options.settle_ms);
    dos::attach_host(&host);
    std::optional<headless::ScreenRecorder> recorder;
    // Created only when both the file and the animation opened.
    if (gif_open) recorder.emplace(gif, options.record_fps, options.record_max_bytes);
    host.on_clock([&](int64_t from, int64_t to) {
        if (recorder) recorder->clock_moving(from, to);
        if (options.on_clock) options.on_clock(host);
    });
    // RunEnded means the script ran out while the program was still waiting, which is a normal end
    // with exited false. Any other exception detaches the host and rethrows, so the machine does
    // not keep a pointer to this local host.
    try {
        result.exit_status = options.program();
        result.exited = true;
    } catch (const headless::RunEnded&) {
        result.exited = false;
    } catch (...) {
        dos::attach_host(nullptr);
        throw;
    }
    dos::attach_host(nullptr);

    const dos::Machine& m = dos::machine();
    result.ok = true;
    result.mode = m.mode;
    result.rows = m.rows;
    // Copies kCols * rows * 2 bytes: 80 * 25 * 2 = 4000 bytes for 25 rows, and 8000 for 50.
    result.cells.assign(m.vram, m.vram + dos::kCols * m.rows * 2);
    // The machine counts from 0, while the result uses 1-based cells.
    result.cursor_x = m.cursor_x + 1;
    result.cursor_y = m.cursor_y + 1;
    result.pointer_shown = dos::pointer_visible();
    result.pointer_x = dos::pointer_column() + 1;
    result.pointer_y = dos::pointer_row() + 1;
    result.now_ms = host.now_ms();
    result.stalled = host.stalled();
    result.runs = host.runs();
    result.data_file_open = state.dfp != nullptr;
    // Built last, since it reads the mode, cursor, pointer, clock and data-file fields set above.
    result.state = state_lines(result);
    if (recorder) {
        // Finishing holds the last frame for kHoldMs.
        const bool finished =
            recorder->finish(headless::ScreenRecorder::kHoldMs, &result.record_error);
        // Copied whether or not finishing succeeded; the caller reports the bound when it is not
        // negative.
        result.record_stopped_ms = recorder->stopped_at_ms();
        if (finished) {
            // Only a finished animation is committed to the file; commit can still set
            // record_error.
            record_file.commit(&result.record_error);
        } else {
            // A failed write says why; the animation only that it could not go on.
            const std::string failure = record_file.failure();
            result.record_error =
                failure.empty() ? "cannot write " + options.record_gif + ": " + result.record_error
                                : failure;
            record_file.discard();
        }
    }
    // Closed here so the next run starts with no data file and the handle does not carry over
    // between runs.
    if (state.dfp) {
        std::fclose(state.dfp);
        state.dfp = nullptr;
    }
    return result;
}

} // namespace replay
