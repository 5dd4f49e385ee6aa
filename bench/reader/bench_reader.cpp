// The reader's own paths: playing the largest ANSI record of the issue through the
// whole chain (record read, key test after every byte, interpreter, video memory),
// and a whole menu session run headless.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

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

} // namespace

BENCHMARK_MAIN();
