// The reader's own paths: playing the largest ANSI record of the issue through the
// whole chain (record read, key test after every byte, interpreter, video memory),
// and a whole menu session run headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/main.h"
#include "hosts/terminal/link.h"
#include "hosts/terminal/session.h"

#include "program/catalogue.h"
#include "program/state.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/output_speed.h"
#include "tools/replay/replay.h"
#include "viewers/ansi_viewer.h"

namespace {

const std::string kIssue = ISSUE_DIR;

// A host that answers at once: what is measured is the reader and the platform.
class QuietHost : public dos::Host {
  public:
    int64_t now_ms() override { return 0; }
    void poll(bool) override {}
    void idle() override {}
    void sleep_ms(int) override {}
    size_t output_run_limit() override { return SIZE_MAX; } // no input ever comes
    int run_child(const std::string&, const std::vector<std::string>&) override { return 0; }
};

// The ANSI item whose record is largest, and its size.
std::pair<int, long> largest_ansi_item(FILE* f) {
    int best = 0;
    long best_size = 0;
    for (int item : {3, 4, 5, 6, 7, 8, 9, 10, 11, 62, 63, 64, 65, 66, 67, 68}) {
        std::fseek(f, TextOff[item - 1] + 1, SEEK_SET);
        long size = 0;
        for (int c = std::fgetc(f); c != EOF && c != 0xFA && c != 0xFF; c = std::fgetc(f))
            ++size;
        if (size > best_size) {
            best = item;
            best_size = size;
        }
    }
    return {best, best_size};
}

void BM_PlayLargestAnsiRecord(benchmark::State& st) {
    FILE* f = std::fopen((kIssue + "/ZEB1.DAT").c_str(), "rb");
    if (!f) {
        st.SkipWithError("build the issue folder first (target issue)");
        return;
    }
    const auto [item, size] = largest_ansi_item(f);
    QuietHost host;
    dos::attach_host(&host);
    for (auto _ : st) {
        dos::reset_machine();
        dos::set_output_speed(0); // the work, not the console time it stands for
        reset_state();
        state.dfp = f;
        state.article = static_cast<int16_t>(item);
        state.currentmenu = item >= 62 ? 8 : 2;
        benchmark::DoNotOptimize(ShowAscii());
    }
    dos::attach_host(nullptr);
    std::fclose(f);
    state.dfp = nullptr;
    st.SetBytesProcessed(st.iterations() * size);
    st.SetLabel("item " + std::to_string(item) + ", " + std::to_string(size) + " bytes");
}
BENCHMARK(BM_PlayLargestAnsiRecord)->Unit(benchmark::kMicrosecond);

// Start, choose a design, walk every section, open an article and scroll it to its
// end, play an ANSI piece (a key stops it, Esc leaves its closing prompt), and quit
// (Esc at the menu, a key on the closing screen).
void BM_MenuSession(benchmark::State& st) {
    replay::ReplayOptions options;
    options.dir = kIssue;
    options.separator = ';';
    options.script = "key 1;wait 500;key Right;key Right;key Right;key Right;key Right;"
                     "key Right;key Right;key Right;key Right;wait 3000;key Right;key Right;"
                     "key Down;key Enter;wait 500;key End;key Home;key PgDn;key Esc;wait 500;"
                     "key Left;key Left;key Down;key Down;key Enter;wait 500;key x;wait 500;"
                     "key Esc;wait 500;key Esc;key x";
    for (auto _ : st) {
        const replay::ReplayResult r = replay::run_replay(options);
        if (!r.exited) st.SkipWithError("the session did not end");
        benchmark::DoNotOptimize(r.cells.data());
    }
}
BENCHMARK(BM_MenuSession)->Unit(benchmark::kMillisecond);

// A terminal that types a script of keys, each at its moment on a clock that runs only
// while the session waits, and counts what the session wrote while each key acted.
class ScriptedTerminal : public term::Link {
  public:
    ScriptedTerminal(int cols, int rows, std::vector<std::pair<int64_t, std::string>> keys)
        : cols_(cols), rows_(rows), keys_(std::move(keys)) {}
    // Bytes written from each key to the next (to the end for the last).
    const std::vector<size_t>& bytes_per_key() const { return bytes_; }

    int64_t now_ms() override { return now_; }
    bool write(std::string_view bytes) override {
        if (!bytes_.empty()) bytes_.back() += bytes.size();
        return true;
    }
    bool read(int timeout_ms, std::string& input) override {
        if (next_ == keys_.size()) return false; // the script is over: the input ends
        const int64_t due = keys_[next_].first;
        if (now_ >= due) {
            input += keys_[next_++].second;
            bytes_.push_back(0);
            return true;
        }
        now_ = timeout_ms < 0 ? due : std::min(due, now_ + timeout_ms);
        return true;
    }
    term::LinkNews take_news() override { return {}; }
    term::TerminalSize size() override { return {cols_, rows_}; }
    void set_modes(const term::LinkModes&) override {}
    int run_child(const std::string&, const std::vector<std::string>&) override { return 0; }

  private:
    int cols_, rows_;
    std::vector<std::pair<int64_t, std::string>> keys_;
    size_t next_ = 0;
    int64_t now_ = 0;
    std::vector<size_t> bytes_;
};

// The bytes each key of `keys` made the real reader's session write, in a terminal of
// 80 columns and `rows` rows; empty where the script did not play to its end.
std::vector<size_t> session_bytes(int rows,
                                  const std::vector<std::pair<int64_t, std::string>>& keys) {
    term::Capabilities caps;
    caps.depth = term::ColorDepth::kTrueColor;
    caps.sync_output = true;
    caps.terminal_blinks = true;
    dos::reset_machine();
    reset_state();
    ScriptedTerminal terminal(80, rows, keys);
    term::Session session(terminal, caps, "bench");
    session.start();
    dos::attach_host(&session);
    try {
        nocturnix_main();
    } catch (const term::LinkClosed&) {
        // the script ended
    }
    dos::attach_host(nullptr);
    std::vector<size_t> bytes = terminal.bytes_per_key();
    if (bytes.size() != keys.size()) bytes.clear();
    return bytes;
}

// The real reader through the terminal session: past the chooser into the menu's
// design whose toolbar and Poems1 box are 26 rows, Poems1 opened, then the highlight
// walked down its 11 items, each move after the screen settled. The same script in an 80x50
// terminal (the whole screen, the frame as it always was) and in an 80x24 one (a window that
// follows the highlight where the toolbar and box do not fit): the moves' bytes in each, and the
// most a single move cost in the window beyond the same move's frame.
void BM_MenuMoveThroughSession(benchmark::State& st) {
    char saved[4096];
    if (!getcwd(saved, sizeof saved) || chdir(kIssue.c_str()) != 0) {
        st.SkipWithError("build the issue folder first (target issue)");
        return;
    }
    std::vector<std::pair<int64_t, std::string>> keys = {
        {1000, "1"}, {5000, "\x1b[C"}, {5100, "\x1b[C"}};
    constexpr int kMoves = 11;
    for (int i = 0; i < kMoves; ++i)
        keys.push_back({9000 + 1000 * i, "\x1b[B"});
    std::vector<size_t> whole, window;
    for (auto _ : st) {
        whole = session_bytes(50, keys);
        window = session_bytes(24, keys);
    }
    if (chdir(saved) != 0) st.SkipWithError("cannot go back to the starting folder");
    if (whole.empty() || window.empty()) {
        st.SkipWithError("the script did not play to its end");
        return;
    }
    size_t whole_sum = 0, window_sum = 0;
    long most_extra = 0;
    for (size_t i = keys.size() - kMoves; i < keys.size(); ++i) {
        whole_sum += whole[i];
        window_sum += window[i];
        most_extra =
            std::max(most_extra, static_cast<long>(window[i]) - static_cast<long>(whole[i]));
    }
    st.counters["moves_80x50"] = static_cast<double>(whole_sum);
    st.counters["moves_80x24"] = static_cast<double>(window_sum);
    st.counters["most_extra"] = static_cast<double>(most_extra);
}
BENCHMARK(BM_MenuMoveThroughSession)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
