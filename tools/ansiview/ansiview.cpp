// ansiview: an ANSI art file played through the emulated DOS console, in this
// terminal or headless into a PNG, text or raw cells; or many files into PNGs at once.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "hosts/headless/font.h"
#include "hosts/headless/gif_animation.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/recorder.h"
#include "hosts/headless/render.h"
#include "hosts/terminal/terminal_host.h"
#include "platform/ansi.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/output_speed.h"
#include "tools/ansiview/ansiview_args.h"
#include "tools/cli/command_line.h"
#include "tools/input/read_input.h"
#include "tools/progress/progress_line.h"

namespace {

// The largest ANSI art packs run to a few megabytes; more is no piece of art.
constexpr size_t kMaxArt = 16 * tool_input::kMiB;

// A file's bytes without a copy: a regular file is mapped; a pipe or a device is read,
// up to the bound (endless input such as /dev/zero is refused).
class Input {
  public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() {
        if (map_ != nullptr) munmap(map_, size_);
    }

    bool open(const std::string& path, std::string* error) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return fail(path, std::strerror(errno), error);
        struct stat st {};
        bool ok = fstat(fd, &st) == 0;
        if (!ok) {
            ok = fail(path, std::strerror(errno), error);
        } else if (S_ISDIR(st.st_mode)) {
            ok = fail(path, "is a folder", error);
        } else if (S_ISREG(st.st_mode)) {
            ok = map(fd, path, static_cast<uint64_t>(st.st_size), error);
        } else {
            std::string why;
            ok = tool_input::read_input(path, kMaxArt, read_, why) || fail(path, why, error);
        }
        ::close(fd);
        return ok;
    }

    std::string_view bytes() const {
        if (map_ != nullptr) return {static_cast<const char*>(map_), size_};
        return read_;
    }

    // Gives the bytes back once the piece is drawn: the picture is written from the
    // cells, and a tall piece's input is as large as a third of them.
    void release() {
        if (map_ != nullptr) munmap(map_, size_);
        map_ = nullptr;
        size_ = 0;
        std::string().swap(read_);
    }

  private:
    static bool fail(const std::string& path, const std::string& why, std::string* error) {
        *error = "cannot open " + path + ": " + why;
        return false;
    }
    bool map(int fd, const std::string& path, uint64_t size, std::string* error) {
        if (size > kMaxArt)
            return fail(path, "larger than " + tool_input::size_text(kMaxArt), error);
        if (size == 0) return true;
        void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) return fail(path, std::strerror(errno), error);
        map_ = p;
        size_ = size;
        return true;
    }

    void* map_ = nullptr;
    size_t size_ = 0;
    std::string read_;
};

// The cells of a drawn piece: a screen, or a whole piece on a tall canvas.
struct Drawing {
    std::vector<uint8_t> screen; // the screen's cells (not tall)
    uint8_t* cells = nullptr;
    int rows = 0;
};

// Cells for a piece of any height. Address space for kMaxRows rows is reserved at
// once and rows are made blank shortly before the cursor can reach them, so the canvas
// never moves and memory grows with the piece, not with the reservation.
class TallCanvas {
  public:
    static constexpr int kMaxRows = 1'000'000;

    TallCanvas() {
        void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) cells_ = static_cast<uint8_t*>(p);
    }
    TallCanvas(const TallCanvas&) = delete;
    TallCanvas& operator=(const TallCanvas&) = delete;
    ~TallCanvas() {
        if (cells_ != nullptr) munmap(cells_, kBytes);
    }

    uint8_t* cells() const { return cells_; }
    int ready() const { return ready_; }

    // Blank rows up to at least `rows` (within kMaxRows), in steps.
    void make_ready(int rows) {
        while (ready_ < rows && ready_ < kMaxRows) {
            const int to = std::min(kMaxRows, ready_ + kStepRows);
            blank(ready_, to);
            ready_ = to;
        }
    }

    // Blank again for the next piece the rows the last one may have drawn on.
    void clear() {
        blank(0, std::min(dirty_, ready_));
        dirty_ = 0;
    }
    // Rows from `rows` down are blank still (see draw_tall).
    void drawn(int rows) { dirty_ = rows; }

  private:
    static constexpr size_t kBytes = static_cast<size_t>(kMaxRows) * 160;
    static constexpr int kStepRows = 4096;

    void blank(int from, int to) {
        for (size_t i = static_cast<size_t>(from) * 160; i < static_cast<size_t>(to) * 160;
             i += 2) {
            cells_[i] = ' ';
            cells_[i + 1] = 0x07;
        }
    }

    uint8_t* cells_ = nullptr;
    int ready_ = 0;
    int dirty_ = 0;
};

bool row_untouched(const uint8_t* cells, int row) {
    const uint8_t* p = cells + static_cast<size_t>(row) * 160;
    for (int i = 0; i < 160; i += 2)
        if (p[i] != ' ' || p[i + 1] != 0x07) return false;
    return true;
}

const uint8_t* bytes(std::string_view s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The whole piece on the tall canvas, fed in short pieces: before each, enough blank
// rows stand below the cursor that it can never reach the canvas's end, so nothing
// scrolls away (a row of ESC[255B moves at most 255 rows per 6 bytes, and a position
// names at most row 255).
bool draw_tall(std::string_view art, TallCanvas& tall, Drawing& out, std::string* error) {
    constexpr size_t kPieceBytes = 64;
    constexpr int kHeadroomRows = 4096;
    if (tall.cells() == nullptr) {
        *error = std::string("no memory for the canvas: ") + std::strerror(errno);
        return false;
    }
    int x = 0, y = 0;
    dos::AnsiState state;
    tall.clear();
    tall.make_ready(kHeadroomRows);
    dos::AnsiCanvas canvas{tall.cells(), tall.ready(), &x, &y, &state};
    for (size_t at = 0; at < art.size(); at += kPieceBytes) {
        tall.make_ready(std::max(y, canvas.lowest_row) + kHeadroomRows);
        canvas.rows = tall.ready();
        dos::ansi_write_text(canvas, bytes(art) + at, std::min(kPieceBytes, art.size() - at));
    }
    if (canvas.scrolls > 0)
        std::fprintf(stderr, "ansiview: taller than %d rows: only the last ones are drawn\n",
                     TallCanvas::kMaxRows);
    // Below the lowest row the cursor stood on, only a clear-screen writes: every row it
    // reached in its colour, then rows made ready after it blank. So if the row below is
    // untouched, so is every row after it, and the next piece need blank no further.
    const int below = canvas.lowest_row + 1;
    const bool clean_below =
        canvas.scrolls == 0 && (below >= tall.ready() || row_untouched(tall.cells(), below));
    tall.drawn(clean_below ? below : tall.ready());
    // The piece ends at its last row that is not untouched canvas.
    int rows = canvas.lowest_row + 1;
    while (rows > 1 && row_untouched(tall.cells(), rows - 1))
        --rows;
    out.cells = tall.cells();
    out.rows = rows;
    return true;
}

// The piece as DOS would leave it on the screen: a blank screen in light grey, the
// bytes through standard output's text stream, scrolling at the bottom.
void draw_screen(std::string_view art, int rows, Drawing& out) {
    out.screen.resize(static_cast<size_t>(rows) * 160);
    for (size_t i = 0; i < out.screen.size(); i += 2) {
        out.screen[i] = ' ';
        out.screen[i + 1] = 0x07;
    }
    int x = 0, y = 0;
    dos::AnsiState state;
    dos::AnsiCanvas canvas{out.screen.data(), rows, &x, &y, &state};
    dos::ansi_write_text(canvas, bytes(art), art.size());
    out.cells = out.screen.data();
    out.rows = rows;
}

bool draw(const ansiview::Args& args, std::string_view art, TallCanvas& tall, Drawing& out,
          std::string* error) {
    if (args.tall) return draw_tall(art, tall, out, error);
    draw_screen(art, args.rows, out);
    return true;
}

int font_height(const ansiview::Args& args) {
    return args.rows == 50 ? 8 : 16;
}

// Plays as the reader does: a key typed while the piece plays stops it after the byte
// just written, and is taken; then the screen stays until a key.
void play_until_key(std::string_view art) {
    for (char c : art) {
        dos::write_stdout(static_cast<uint8_t>(c));
        if (dos::kbhit()) break;
    }
    while (dos::kbhit())
        dos::getch();
}

int play_in_terminal(const ansiview::Args& args, std::string_view art) {
    term::HostOptions options;
    options.program_name = "ansiview";
    term::TerminalHost host(options);
    std::string error;
    if (!host.start(&error)) {
        std::fprintf(stderr, "ansiview: %s\n", error.c_str());
        return 1;
    }
    dos::attach_host(&host);
    dos::textmode(args.rows == 50 ? 64 : 3);
    dos::set_output_speed(args.speed);
    play_until_key(art);
    dos::getch();
    dos::attach_host(nullptr);
    host.restore();
    return 0;
}

// Plays the piece headless on the virtual clock, at the console's output speed, into
// an animated GIF.
int record(const ansiview::Args& args, std::string_view art) {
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
    dos::set_output_speed(args.speed);
    progress::ProgressLine progress;
    try {
        for (size_t i = 0; i < art.size(); ++i) {
            dos::write_stdout(static_cast<uint8_t>(art[i]));
            if (progress.due())
                progress.show("ansiview: recording " + args.files.front() + ", " +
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

bool write_output(const ansiview::Args& args, const Drawing& d, std::string* error) {
    if (args.output == ansiview::Args::Output::kPng)
        return render::write_png(args.out_path, d.cells, d.rows, font_height(args), error);
    std::ofstream out(args.out_path, std::ios::binary);
    if (args.output == ansiview::Args::Output::kText)
        out << render::screen_text(d.cells, d.rows);
    else
        out.write(reinterpret_cast<const char*>(d.cells),
                  static_cast<std::streamsize>(d.rows) * 160);
    out.close();
    if (!out) *error = "cannot write " + args.out_path;
    return static_cast<bool>(out);
}

// One file of a batch into its PNG; a PNG left half written is removed.
bool convert_one(const ansiview::Args& args, const std::string& file, TallCanvas& tall,
                 std::string* error) {
    Input input;
    if (!input.open(file, error)) return false;
    std::string_view art = input.bytes();
    art = art.substr(0, ansiview::art_length(art));
    Drawing d;
    if (!draw(args, art, tall, d, error)) {
        *error = file + ": " + *error;
        return false;
    }
    input.release();
    const std::string out =
        (std::filesystem::path(args.out_path) / ansiview::png_name(file)).string();
    if (render::write_png(out, d.cells, d.rows, font_height(args), error)) return true;
    std::remove(out.c_str());
    *error = file + ": " + *error;
    return false;
}

// Every file into a PNG in the output folder, on all cores; a file that fails is
// reported by name and the rest still convert. 0 when all converted, else 1.
int convert_all(const ansiview::Args& args, const cli::Tool& tool) {
    std::map<std::string, std::string> names; // PNG name -> the input it comes from
    for (const std::string& file : args.files) {
        auto [it, fresh] = names.emplace(ansiview::png_name(file), file);
        if (!fresh)
            return cli::bad_usage(tool, file + " and " + it->second + " would both be written as " +
                                            it->first);
    }
    std::error_code ec;
    std::filesystem::create_directories(args.out_path, ec);
    if (ec || !std::filesystem::is_directory(args.out_path)) {
        std::fprintf(stderr, "ansiview: cannot make the folder %s: %s\n", args.out_path.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    std::string error;
    if (!render::vga_font(font_height(args), &error)) { // loaded once, before the workers share it
        std::fprintf(stderr, "ansiview: %s\n", error.c_str());
        return 1;
    }
    std::atomic<size_t> next{0}, done{0};
    std::atomic<int> failed{0};
    std::mutex report; // standard error, one worker at a time
    progress::ProgressLine progress;
    auto work = [&] {
        TallCanvas tall;
        for (size_t i = next++; i < args.files.size(); i = next++) {
            std::string why;
            const bool converted = convert_one(args, args.files[i], tall, &why);
            ++done;
            if (converted && !progress.enabled()) continue;
            const std::lock_guard<std::mutex> lock(report);
            if (!converted) {
                ++failed;
                progress.clear();
                std::fprintf(stderr, "ansiview: %s\n", why.c_str());
            }
            if (progress.due())
                progress.show("ansiview: " + std::to_string(done) + " of " +
                              std::to_string(args.files.size()) + " files");
        }
    };
    const size_t workers =
        std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), args.files.size());
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    return failed > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const cli::Tool tool{"ansiview", ansiview::kUsage};
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(tool, arguments)) return *status;
    ansiview::Args args;
    std::string error;
    if (!ansiview::parse_args(arguments, args, error)) return cli::bad_usage(tool, error);
    if (!args.speed_given && !dos::output_speed_from_environment(args.speed, error)) {
        std::fprintf(stderr, "ansiview: %s\n", error.c_str());
        return 2;
    }
    if (args.output == ansiview::Args::Output::kPngDir) return convert_all(args, tool);

    Input input;
    if (!input.open(args.files.front(), &error)) {
        std::fprintf(stderr, "ansiview: %s\n", error.c_str());
        return 1;
    }
    std::string_view art = input.bytes();
    art = art.substr(0, ansiview::art_length(art));
    if (args.output == ansiview::Args::Output::kTerminal) return play_in_terminal(args, art);
    if (args.output == ansiview::Args::Output::kRecord) return record(args, art);

    TallCanvas tall;
    Drawing d;
    const bool drawn = draw(args, art, tall, d, &error);
    input.release();
    if (!drawn || !write_output(args, d, &error)) {
        std::fprintf(stderr, "ansiview: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
