// ansiview: an ANSI art file played through the emulated DOS console, in this
// terminal or headless into a PNG, text or raw cells.
#include <cstdio>
#include <fstream>
#include <vector>

#include "hosts/headless/gif_animation.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/recorder.h"
#include "hosts/headless/render.h"
#include "hosts/terminal/terminal_host.h"
#include "platform/ansi.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "tools/ansiview/ansiview_args.h"
#include "tools/cli/command_line.h"
#include "tools/input/read_input.h"
#include "tools/progress/progress_line.h"

namespace {

// The largest ANSI art packs run to a few megabytes; more is no piece of art.
constexpr size_t kMaxArt = 16 * tool_input::kMiB;

bool RowUntouched(const std::vector<uint8_t>& cells, int row) {
    for (size_t i = static_cast<size_t>(row * 80 * 2); i < static_cast<size_t>((row + 1) * 80 * 2);
         i += 2) {
        if (cells[i] != ' ' || cells[i + 1] != 0x07) return false;
    }
    return true;
}

void Play(const std::string& art) {
    for (char c : art)
        dos::write_stdout(static_cast<uint8_t>(c));
}

int PlayInTerminal(const ansiview::Args& args, const std::string& art) {
    term::HostOptions options;
    options.program_name = "ansiview";
    term::TerminalHost host(options);
    std::string error;
    if (!host.Start(&error)) {
        std::fprintf(stderr, "ansiview: %s\n", error.c_str());
        return 1;
    }
    dos::attach_host(&host);
    dos::textmode(args.rows == 50 ? 64 : 3);
    Play(art);
    dos::getch();
    dos::attach_host(nullptr);
    host.Restore();
    return 0;
}

// Draws headless; `cells` gets the shown rows of video memory (or of the tall canvas).
int DrawHeadless(const ansiview::Args& args, const std::string& art, std::vector<uint8_t>& cells,
                 int& rows) {
    if (args.tall) {
        rows = ansiview::kMaxTallRows;
        cells.assign(static_cast<size_t>(80 * rows * 2), 0);
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
        int x = 0, y = 0;
        dos::AnsiState state;
        dos::AnsiCanvas canvas{cells.data(), rows, &x, &y, &state};
        dos::ansi_write(canvas, reinterpret_cast<const uint8_t*>(art.data()), art.size());
        // The piece ends at its last row that is not untouched canvas.
        rows = canvas.lowest_row + 1;
        while (rows > 1 && RowUntouched(cells, rows - 1))
            --rows;
        cells.resize(static_cast<size_t>(80 * rows * 2));
    } else {
        dos::textmode(args.rows == 50 ? 64 : 3);
        Play(art);
        const dos::Machine& m = dos::machine();
        rows = m.rows;
        cells.assign(m.vram, m.vram + 80 * rows * 2);
    }
    return 0;
}

// Plays the piece headless on the virtual clock, at the console's output speed, into
// an animated GIF.
int Record(const ansiview::Args& args, const std::string& art) {
    render::GifAnimation gif;
    std::string error;
    if (!gif.open(args.out_path, args.loop, &error)) {
        std::fprintf(stderr, "ansiview: %s\n", error.c_str());
        return 1;
    }
    // No script: nothing but the piece happens, however long it plays.
    headless::HeadlessHost host({}, INT64_MAX, INT64_MAX);
    headless::ScreenRecorder recorder(gif, args.fps);
    dos::attach_host(&host);
    host.on_clock([&recorder](int64_t from, int64_t to) { recorder.clock_moving(from, to); });
    dos::textmode(args.rows == 50 ? 64 : 3);
    progress::ProgressLine progress;
    try {
        for (size_t i = 0; i < art.size(); ++i) {
            dos::write_stdout(static_cast<uint8_t>(art[i]));
            if (progress.due())
                progress.show("ansiview: recording " + args.file + ", " +
                              std::to_string(i * 100 / art.size()) + "%");
        }
    } catch (const headless::RunEnded&) {
        // Only a program waiting for input ends a run; the piece is played by then.
    }
    dos::attach_host(nullptr);
    if (!recorder.finish(headless::ScreenRecorder::kHoldMs, &error)) {
        std::fprintf(stderr, "ansiview: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int WriteOutput(const ansiview::Args& args, const std::vector<uint8_t>& cells, int rows) {
    std::string error;
    if (args.output == ansiview::Args::Output::Png) {
        if (!render::write_png(args.out_path, cells.data(), rows, args.rows == 50 ? 8 : 16,
                               &error)) {
            std::fprintf(stderr, "ansiview: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::string data = args.output == ansiview::Args::Output::Text
                           ? render::screen_text(cells.data(), rows)
                           : std::string(cells.begin(), cells.end());
    std::ofstream out(args.out_path, std::ios::binary);
    out << data;
    out.close();
    if (!out) {
        std::fprintf(stderr, "ansiview: cannot write %s\n", args.out_path.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const cli::Tool tool{"ansiview", ansiview::kUsage};
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(tool, arguments)) return *status;
    ansiview::Args args;
    std::string error;
    if (!ansiview::ParseArgs(arguments, args, error)) return cli::bad_usage(tool, error);
    std::string data;
    if (!tool_input::read_input(args.file, kMaxArt, data, error)) {
        std::fprintf(stderr, "ansiview: cannot open %s: %s\n", args.file.c_str(), error.c_str());
        return 1;
    }
    std::string art = data.substr(0, ansiview::ArtLength(data));
    if (args.output == ansiview::Args::Output::Terminal) return PlayInTerminal(args, art);
    if (args.output == ansiview::Args::Output::Record) return Record(args, art);

    std::vector<uint8_t> cells;
    int rows = 0;
    DrawHeadless(args, art, cells, rows);
    return WriteOutput(args, cells, rows);
}
