// Bytes and time per presented frame, and the host's cost per input poll.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <pty.h>
#include <thread>
#include <unistd.h>

#include "hosts/terminal/renderer.h"
#include "hosts/terminal/session.h"
#include "hosts/tty/tty_link.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "bench/anchor.h"
#include "bench/renderer/curses_anchor.h"
#include "tests/terminal/dense_art.h"

namespace {

using term::ColorDepth;
using term::Frame;
using term::kFrameCols;

Frame dense_art() {
    return term_test::dense_art(1);
}

// A menu screen and the same screen with two short lines of text changed.
std::pair<Frame, Frame> two_lines() {
    Frame a = dense_art();
    Frame b = a;
    for (int row : {10, 30}) {
        for (int x = 20; x < 40; ++x)
            b.cells[static_cast<size_t>(row * kFrameCols + x)] =
                static_cast<uint16_t>(0x1F00 | ('a' + x % 26));
    }
    return {a, b};
}

// A menu-like screen, letters in white on blue, and the small changes the renderer's
// byte budgets are about (the same frames as its tests).
Frame menu_frame() {
    Frame f;
    f.rows = 50;
    for (int i = 0; i < 50 * kFrameCols; ++i)
        f.cells[static_cast<size_t>(i)] = static_cast<uint16_t>(0x1700 | ('a' + i % 26));
    return f;
}

Frame with_highlight(Frame f, int row) {
    for (int x = 20; x < 50; ++x) {
        uint16_t& cell = f.cells[static_cast<size_t>(row * kFrameCols + x)];
        cell = static_cast<uint16_t>(0x7000 | (cell & 0xFF));
    }
    return f;
}

struct Change {
    const char* name;
    Frame before, after;
};

// 0: one cell in the far corner turns yellow on red; 1: a 30-cell highlight (black on
// light grey) moves two rows down.
Change small_change(int which) {
    if (which == 0) {
        Change c{"one changed cell", menu_frame(), menu_frame()};
        c.after.cells[49 * kFrameCols + 79] = 0x4E41;
        return c;
    }
    return {"30-cell highlight moved", with_highlight(menu_frame(), 10),
            with_highlight(menu_frame(), 12)};
}

// A whole frame drawn on a terminal that shows nothing yet, timed; its bytes counted.
void render_first_frame(benchmark::State& state, const Frame& frame, ColorDepth depth) {
    std::string out;
    for (auto _ : state) {
        out.clear();
        term::TerminalState ts;
        term::render_frame(nullptr, frame, depth, ts, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_FullFrame(benchmark::State& state) {
    render_first_frame(state, dense_art(), static_cast<ColorDepth>(state.range(0)));
}
BENCHMARK(BM_FullFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("depth(16,256,24bit)");

void BM_TwoShortLines(benchmark::State& state) {
    ColorDepth depth = static_cast<ColorDepth>(state.range(0));
    auto [a, b] = two_lines();
    std::string out;
    term::TerminalState ts;
    term::render_frame(nullptr, a, depth, ts, out);
    bool forward = true; // the lines drawn, then taken back
    for (auto _ : state) {
        out.clear();
        term::render_frame(forward ? &a : &b, forward ? b : a, depth, ts, out);
        forward = !forward;
        benchmark::DoNotOptimize(out.data());
    }
    // Bytes of one change, the lines drawn over the frame shown before.
    out.clear();
    term::TerminalState fresh;
    term::render_frame(nullptr, a, depth, fresh, out);
    out.clear();
    term::render_frame(&a, b, depth, fresh, out);
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TwoShortLines)->Arg(0)->Arg(1)->Arg(2)->ArgName("depth(16,256,24bit)");

// A window of 80x24 onto the dense 80x50 art moved one row down and back up: the
// terminal scrolls its rows and only the row brought in is written. Counters: the bytes
// of the move, and of the same new row written as a normal frame (the window's frame
// with that one row changed), which the move should not exceed by more than the scroll.
void BM_WindowMovesOneRow(benchmark::State& state) {
    const auto depth = static_cast<ColorDepth>(state.range(0));
    const Frame screen = dense_art();
    const Frame top = term::window_frame(screen, 0, 10, 80, 24);
    const Frame below = term::window_frame(screen, 0, 11, 80, 24);
    std::string out;
    term::TerminalState ts;
    term::render_frame(nullptr, top, depth, ts, out);
    bool forward = true;
    for (auto _ : state) {
        out.clear();
        term::render_frame(forward ? &top : &below, forward ? below : top, depth, ts, out);
        forward = !forward;
        benchmark::DoNotOptimize(out.data());
    }
    Frame one_row = top;
    std::copy_n(below.cells.begin() + 23 * kFrameCols, kFrameCols,
                one_row.cells.begin() + 23 * kFrameCols);
    std::string moved, as_frame;
    term::TerminalState a, b;
    term::render_frame(nullptr, top, depth, a, moved);
    b = a;
    moved.clear();
    term::render_frame(&top, below, depth, a, moved);
    term::render_frame(&top, one_row, depth, b, as_frame);
    state.counters["bytes"] = static_cast<double>(moved.size());
    state.counters["row_as_frame"] = static_cast<double>(as_frame.size());
}
BENCHMARK(BM_WindowMovesOneRow)->Arg(0)->Arg(1)->Arg(2)->ArgName("depth(16,256,24bit)");

// The menu's highlight moved two rows down, as the whole 80x50 screen (today's frame),
// in a window of 80x24 that shows both rows (the window stays), and in one whose last
// row is the old highlight's, so that it follows the new one by two rows.
void BM_WindowFollowsAMenuMove(benchmark::State& state) {
    const auto depth = static_cast<ColorDepth>(state.range(0));
    const Frame before = with_highlight(menu_frame(), 30);
    const Frame after = with_highlight(menu_frame(), 32);
    auto bytes = [depth](const Frame& a, const Frame& b) {
        std::string out;
        term::TerminalState ts;
        term::render_frame(nullptr, a, depth, ts, out);
        out.clear();
        term::render_frame(&a, b, depth, ts, out);
        return out.size();
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes(before, after));
    }
    state.counters["whole_screen"] = static_cast<double>(bytes(before, after));
    state.counters["window_stays"] = static_cast<double>(
        bytes(term::window_frame(before, 0, 20, 80, 24), term::window_frame(after, 0, 20, 80, 24)));
    state.counters["window_follows"] = static_cast<double>(
        bytes(term::window_frame(before, 0, 7, 80, 24), term::window_frame(after, 0, 9, 80, 24)));
}
BENCHMARK(BM_WindowFollowsAMenuMove)->Arg(0)->Arg(1)->Arg(2)->ArgName("depth(16,256,24bit)");

// A small change (see small_change) drawn over the frame shown before, and taken back.
// The bytes are those of the change.
void BM_SmallChange(benchmark::State& state) {
    const Change change = small_change(static_cast<int>(state.range(0)));
    const auto depth = static_cast<ColorDepth>(state.range(1));
    std::string out;
    term::TerminalState ts;
    term::render_frame(nullptr, change.before, depth, ts, out);
    bool forward = true;
    for (auto _ : state) {
        out.clear();
        term::render_frame(forward ? &change.before : &change.after,
                           forward ? change.after : change.before, depth, ts, out);
        forward = !forward;
        benchmark::DoNotOptimize(out.data());
    }
    out.clear();
    term::TerminalState fresh;
    term::render_frame(nullptr, change.before, depth, fresh, out);
    out.clear();
    term::render_frame(&change.before, change.after, depth, fresh, out);
    state.SetLabel(change.name);
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SmallChange)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"change", "depth(16,256,24bit)"});

// ncurses on the same frames in the same run: the dense frame, two short lines changed
// on it and nothing changed; the small changes on the menu screen.
void BM_NcursesAnchor(benchmark::State& state) {
#if !NOCTURNIX_HAVE_NCURSES
    bench::skip_without(state, "ncurses", "libncurses-dev");
#else
    auto [a, b] = two_lines();
    const Change one_cell = small_change(0), highlight = small_change(1);
    size_t full = 0, lines = 0, unchanged = 0, cell = 0, moved = 0;
    for (auto _ : state) {
        {
            bench::CursesScreen curses;
            full = curses.show(a);
            lines = curses.show(b);
            unchanged = curses.show(b);
        }
        for (auto [change, bytes] : {std::pair{&one_cell, &cell}, std::pair{&highlight, &moved}}) {
            bench::CursesScreen curses;
            curses.show(change->before);
            *bytes = curses.show(change->after);
        }
    }
    state.counters["full_frame_bytes"] = static_cast<double>(full);
    state.counters["two_lines_bytes"] = static_cast<double>(lines);
    state.counters["unchanged_bytes"] = static_cast<double>(unchanged);
    state.counters["one_cell_bytes"] = static_cast<double>(cell);
    state.counters["highlight_bytes"] = static_cast<double>(moved);
#endif
}
BENCHMARK(BM_NcursesAnchor)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFrame(benchmark::State& state) {
    Frame frame = dense_art();
    std::string out;
    term::TerminalState ts;
    for (auto _ : state) {
        out.clear();
        term::render_frame(&frame, frame, ColorDepth::kTrueColor, ts, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_UnchangedFrame);

void BM_ComposeFrame(benchmark::State& state) {
    dos::textmode(64);
    term::ScreenView view;
    view.vram = dos::machine().vram;
    view.rows = 50;
    view.pointer_visible = true;
    for (auto _ : state) {
        Frame f = term::compose_frame(view);
        benchmark::DoNotOptimize(f.cells.data());
    }
}
BENCHMARK(BM_ComposeFrame);

// The sixteen ANSI pieces: the first frame a terminal gets of each (its
// screen once played, written after a clear), in 16 colours and in 24-bit colour.
const char* const kArt[] = {
    "03-member-list",    "04-site-list",        "05-vexkirra",  "06-ophidia",
    "07-lumen-drift",    "08-cobaltine",        "09-mothwing",  "10-saltmarrow",
    "11-quillfire",      "62-lantern-basement", "63-saltmarsh", "64-quiet-relay",
    "65-neon-catacombs", "66-velvet-static",    "67-frostgate", "68-hollow-orbit",
};

Frame art_frame(int index) {
    const std::string name = kArt[index];
    std::string art;
    if (FILE* f = std::fopen((std::string(ANSI_DIR) + "/" + name + ".ans").c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            art.append(buf, n);
        std::fclose(f);
    }
    dos::reset_machine();
    dos::textmode(name < "62" ? 3 : 64); // sections 1 and 2 play in 80x25
    for (char c : art)
        dos::write_stdout(static_cast<uint8_t>(c));
    term::ScreenView view;
    view.vram = dos::machine().vram;
    view.rows = dos::machine().rows;
    return term::compose_frame(view);
}

void BM_ArtFirstFrame(benchmark::State& state) {
    render_first_frame(state, art_frame(static_cast<int>(state.range(0))),
                       static_cast<ColorDepth>(state.range(1)));
    state.SetLabel(kArt[state.range(0)]);
}
BENCHMARK(BM_ArtFirstFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 15, 1), {0, 2}})
    ->ArgNames({"piece", "depth(16,24bit)"});

// A pseudo-terminal whose other side is read away, so output never blocks.
struct DrainedPty {
    int master = -1, slave = -1;
    std::atomic<bool> stop{false};
    std::thread reader;
    DrainedPty() {
        winsize ws{};
        ws.ws_row = 50;
        ws.ws_col = 80;
        openpty(&master, &slave, nullptr, nullptr, &ws);
        reader = std::thread([this] {
            char buf[65536];
            while (!stop && read(master, buf, sizeof buf) > 0) {
            }
        });
    }
    ~DrainedPty() {
        stop = true;
        close(slave);
        reader.join();
        close(master);
    }
};

// Capabilities from the environment, without the query (which ends at the terminal's
// reply).
term::Capabilities unasked_capabilities() {
    term::Capabilities caps;
    std::string error;
    if (!term::capabilities_from_environment(term::read_environment(), caps, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    caps.query = false;
    return caps;
}

// From taking the terminal to the first frame written: what a person waits for at
// start, without the capability query.
void BM_StartToFirstFrame(benchmark::State& state) {
    DrainedPty pty;
    dos::textmode(64);
    for (int i = 0; i < 80 * 50; ++i)
        dos::poke_cell(i, static_cast<uint16_t>(0x1E00 | 0xB1));
    const term::Capabilities caps = unasked_capabilities();
    for (auto _ : state) {
        tty::TtyLink link(pty.slave, pty.slave);
        link.open(term::link_modes(caps), nullptr);
        term::Session session(link, caps, "bench");
        session.start();
        session.present();
        link.close();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMicrosecond);

// What the ANSI player pays on every byte: an input poll with nothing new.
void BM_PollWithNothingNew(benchmark::State& state) {
    DrainedPty pty;
    const term::Capabilities caps = unasked_capabilities();
    tty::TtyLink link(pty.slave, pty.slave);
    link.open(term::link_modes(caps), nullptr);
    term::Session session(link, caps, "bench");
    session.start();
    dos::textmode(64);
    session.present();
    for (auto _ : state)
        session.poll(false);
    link.close();
}
BENCHMARK(BM_PollWithNothingNew);

} // namespace

BENCHMARK_MAIN();
