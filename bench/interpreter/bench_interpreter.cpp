// Throughput of the ANSI interpreter: on synthetic art streams of the kinds the issue's
// screens are made of, and on every .ans file of a folder (`--corpus DIR`, the issue's
// own art unless given), each played on a fresh 80x25 console, beside libvterm and
// libtsm fed the same bytes and a plain code-page table look-up as the floor. Rates
// are MB (10^6 bytes) per second.
#include <benchmark/benchmark.h>

#if NOCTURNIX_HAVE_TSM
extern "C" {
#include <libtsm.h>
}
#endif
#if NOCTURNIX_HAVE_VTERM
extern "C" {
#include <vterm.h>
}
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/anchor.h"
#include "platform/ansi.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/output_speed.h"
#include "tools/ansiview/sauce.h"
#include "tools/ansiview/tall_canvas.h"

namespace {

constexpr size_t kStreamBytes = 1 << 20;

// Every cell its own colours: the densest SGR use, as in shaded gradients.
std::string dense_colour() {
    std::mt19937 rng(1);
    std::string s;
    while (s.size() < kStreamBytes) {
        for (int c = 0; c < 80; ++c) {
            s += "\x1b[" + std::to_string(rng() % 2) + ";" + std::to_string(30 + rng() % 8) + ";" +
                 std::to_string(40 + rng() % 8) + "m";
            s += static_cast<char>("\xb0\xb1\xb2\xdb"[rng() % 4]);
        }
    }
    return s;
}

// Long runs of block and shade characters with a colour change every dozen cells and
// CR LF at each line end, the bulk of most logos.
std::string blocks() {
    std::mt19937 rng(2);
    std::string s;
    while (s.size() < kStreamBytes) {
        for (int c = 0; c < 79; ++c) {
            if (c % 12 == 0) s += "\x1b[" + std::to_string(30 + rng() % 8) + "m";
            s += static_cast<char>("\xdb\xdb\xdb\xdc\xdf\xb0\xb1\xb2 "[rng() % 9]);
        }
        s += "\r\n";
    }
    return s;
}

// Positioned pieces: cursor moves for the empty parts, saved and restored positions,
// text between them.
std::string cursor_moves() {
    std::mt19937 rng(3);
    std::string s;
    while (s.size() < kStreamBytes) {
        s += "\x1b[" + std::to_string(1 + rng() % 25) + ";" + std::to_string(1 + rng() % 70) + "H";
        s += "\x1b[1;3" + std::to_string(rng() % 8) + "m\xdb\xdb\xb2\xb1\xb0";
        s += "\x1b[" + std::to_string(1 + rng() % 9) + "C\x1b[s\xdc\xdc\x1b[u\x1b[B\xdf";
        s += "\x1b[2D\x1b[A\x1b[0m text";
    }
    return s;
}

void set_rate(benchmark::State& state, size_t bytes_per_iteration) {
    // "bytes" as a rate in thousands: the console shows M/s, 10^6 bytes a second.
    state.counters["bytes"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(bytes_per_iteration),
        benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}

void run_on_canvas(benchmark::State& state, const std::string& stream) {
    static uint8_t cells[dos::kCols * 25 * 2];
    int x = 0, y = 0;
    dos::AnsiState st;
    dos::AnsiCanvas canvas{cells, 25, &x, &y, &st};
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    for (auto _ : state) {
        dos::ansi_write(canvas, data, stream.size());
        benchmark::DoNotOptimize(cells);
    }
    set_rate(state, stream.size());
}

void BM_DenseColour(benchmark::State& state) {
    static const std::string kStream = dense_colour();
    run_on_canvas(state, kStream);
}
void BM_Blocks(benchmark::State& state) {
    static const std::string kStream = blocks();
    run_on_canvas(state, kStream);
}
void BM_CursorMoves(benchmark::State& state) {
    static const std::string kStream = cursor_moves();
    run_on_canvas(state, kStream);
}

// The way the art viewer plays a record: one byte at a time through standard output.
void BM_StdoutByteByByte(benchmark::State& state) {
    static const std::string kStream = blocks();
    dos::reset_machine();
    dos::textmode(3);
    for (auto _ : state) {
        for (char ch : kStream)
            dos::write_stdout(static_cast<uint8_t>(ch));
        benchmark::DoNotOptimize(dos::machine().vram);
    }
    set_rate(state, kStream.size());
}

// ansiview --tall past its million-row canvas: a row of text, CR LF, `rows` times;
// every row past the millionth scrolls the whole canvas up one row, which costs one
// row, not the canvas. The rows are the argument: 1,080,000, and 16,000,000 (16 MB of
// line feeds and little else).
void BM_TallPastTheRowCap(benchmark::State& state) {
    const auto rows = static_cast<size_t>(state.range(0));
    const std::string row = rows > 2'000'000 ? "\n" : "\x1b[1;33mrow\r\n";
    std::string art;
    art.reserve(rows * row.size());
    for (size_t i = 0; i < rows; ++i)
        art += row;
    ansiview::TallCanvas tall;
    for (auto _ : state) {
        int drawn = 0;
        std::string error;
        if (!tall.draw(art, 80, &drawn, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(drawn);
    }
    set_rate(state, art.size());
}

// --- The corpus: every .ans file of a folder, each on a fresh 80x25 console ---

std::vector<std::string> corpus;
size_t corpus_bytes = 0;

bool load_corpus(const std::string& dir) {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (entry.is_regular_file() && ext == ".ans") paths.push_back(entry.path());
    }
    if (ec || paths.empty()) return false;
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        data.resize(ansiview::art_length(data)); // the SAUCE record is not art
        corpus_bytes += data.size();
        corpus.push_back(std::move(data));
    }
    return true;
}

const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

void BM_Corpus_nocturnix(benchmark::State& state) {
    static uint8_t blank[dos::kCols * 25 * 2];
    for (size_t i = 0; i < sizeof blank; i += 2) {
        blank[i] = ' ';
        blank[i + 1] = 0x07;
    }
    static uint8_t cells[sizeof blank];
    for (auto _ : state) {
        for (const std::string& file : corpus) {
            std::memcpy(cells, blank, sizeof cells);
            int x = 0, y = 0;
            dos::AnsiState st;
            dos::AnsiCanvas canvas{cells, 25, &x, &y, &st};
            dos::ansi_write(canvas, bytes(file), file.size());
            benchmark::DoNotOptimize(cells);
        }
    }
    set_rate(state, corpus_bytes);
}

// A host that never has input: what is measured is the platform.
class NoInputHost : public dos::Host {
  public:
    int64_t now_ms() override { return 0; }
    void poll(bool) override {}
    void idle() override {}
    void sleep_ms(int) override {}
    int run_child(const std::string&, const std::vector<std::string>&) override { return 0; }
    size_t output_run_limit() override { return limit; }
    size_t limit = 1;
};

// The art viewer's path: the whole emulated machine, standard output with a key test
// after every byte (write_stdout_until_key), on a host that allows runs of
// `state.range(0)` bytes between tests (1: a test after every byte). Output costs no
// console time here (instant): at a paced speed the machine waits between runs by
// design, and what is measured is the work.
void BM_Corpus_reader_path(benchmark::State& state) {
    NoInputHost host;
    host.limit = static_cast<size_t>(state.range(0));
    dos::attach_host(&host);
    for (auto _ : state) {
        for (const std::string& file : corpus) {
            dos::reset_machine();
            dos::set_output_speed(0);
            dos::textmode(3);
            size_t written = 0;
            dos::write_stdout_until_key(bytes(file), file.size(), &written);
            benchmark::DoNotOptimize(dos::machine().vram);
        }
    }
    dos::attach_host(nullptr);
    set_rate(state, corpus_bytes);
}

// The floor: each byte turned into a cell through a 256-entry table, nothing parsed.
void BM_Corpus_table_lookup(benchmark::State& state) {
    static uint16_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint16_t>(0x0700 | i);
    static uint16_t cells[dos::kCols * 25];
    for (auto _ : state) {
        for (const std::string& file : corpus) {
            std::fill(std::begin(cells), std::end(cells), static_cast<uint16_t>(0x0720));
            size_t at = 0;
            for (unsigned char b : file) {
                cells[at] = table[b];
                at = at + 1 == std::size(cells) ? 0 : at + 1;
            }
            benchmark::DoNotOptimize(cells);
        }
    }
    set_rate(state, corpus_bytes);
}

void BM_Corpus_libvterm(benchmark::State& state) {
#if !NOCTURNIX_HAVE_VTERM
    bench::skip_without(state, "libvterm", "libvterm-dev");
#else
    for (auto _ : state) {
        for (const std::string& file : corpus) {
            VTerm* vt = vterm_new(25, 80);
            vterm_set_utf8(vt, 0); // code page bytes, not UTF-8
            VTermScreen* screen = vterm_obtain_screen(vt);
            vterm_screen_reset(screen, 1);
            vterm_input_write(vt, file.data(), file.size());
            benchmark::DoNotOptimize(screen);
            vterm_free(vt);
        }
    }
    set_rate(state, corpus_bytes);
#endif
}

#if NOCTURNIX_HAVE_TSM
void tsm_write(tsm_vte*, const char*, size_t, void*) {}
#endif

void BM_Corpus_libtsm(benchmark::State& state) {
#if !NOCTURNIX_HAVE_TSM
    bench::skip_without(state, "libtsm", "libtsm-dev");
#else
    for (auto _ : state) {
        for (const std::string& file : corpus) {
            tsm_screen* screen = nullptr;
            tsm_vte* vte = nullptr;
            if (tsm_screen_new(&screen, nullptr, nullptr) != 0 ||
                tsm_screen_resize(screen, 80, 25) != 0 ||
                tsm_vte_new(&vte, screen, tsm_write, nullptr, nullptr, nullptr) != 0) {
                state.SkipWithError("libtsm could not make a screen");
                return;
            }
            tsm_vte_input(vte, file.data(), file.size());
            benchmark::DoNotOptimize(screen);
            tsm_vte_unref(vte);
            tsm_screen_unref(screen);
        }
    }
    set_rate(state, corpus_bytes);
#endif
}

// Prints, after the table, each corpus case's rate as a multiple of libvterm's in
// this same run (the median of repetitions, or the best).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes");
            if (it == run.counters.end()) continue;
            const double rate = it->second.value / 1e6; // the counter is already a rate
            if (run.run_type == Run::RT_Aggregate) {
                // With --benchmark_report_aggregates_only, the median.
                if (run.aggregate_name == "median") rates_[run.run_name.str()] = rate;
            } else {
                // Else the best repetition: the run least disturbed by the machine.
                double& best = rates_[run.run_name.str()];
                best = std::max(best, rate);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (rates_.empty()) return;
        auto anchor = rates_.find("BM_Corpus_libvterm");
        const bool ratios = anchor != rates_.end() && anchor->second > 0;
        std::printf("\ncorpus: %zu files, %zu bytes; MB = 10^6 bytes%s\n", corpus.size(),
                    corpus_bytes, ratios ? "" : "; no libvterm to compare with");
        for (const auto& [name, rate] : rates_) {
            if (name.rfind("BM_Corpus_", 0) != 0) continue;
            std::printf("%-28s %9.1f MB/s", name.c_str(), rate);
            if (ratios) std::printf("  %6.2fx libvterm", rate / anchor->second);
            std::printf("\n");
        }
    }

  private:
    std::map<std::string, double> rates_;
};

} // namespace

int main(int argc, char** argv) {
    // Our own option first; Google Benchmark rejects what it does not know.
    std::vector<char*> rest;
    std::string corpus_dir = DEFAULT_CORPUS; // the issue's own art
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--corpus") == 0 && i + 1 < argc) {
            corpus_dir = argv[++i];
        } else if (std::strncmp(argv[i], "--corpus=", 9) == 0) {
            corpus_dir = argv[i] + 9;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!corpus_dir.empty() && !load_corpus(corpus_dir)) {
        std::fprintf(stderr, "bench-interpreter: no .ans files in %s\n", corpus_dir.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("BM_DenseColour", BM_DenseColour);
    benchmark::RegisterBenchmark("BM_Blocks", BM_Blocks);
    benchmark::RegisterBenchmark("BM_CursorMoves", BM_CursorMoves);
    benchmark::RegisterBenchmark("BM_StdoutByteByByte", BM_StdoutByteByByte);
    benchmark::RegisterBenchmark("BM_TallPastTheRowCap", BM_TallPastTheRowCap)
        ->Arg(1'080'000)
        ->Arg(16'000'000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    if (!corpus.empty()) {
        benchmark::RegisterBenchmark("BM_Corpus_nocturnix", BM_Corpus_nocturnix);
        benchmark::RegisterBenchmark("BM_Corpus_reader_path", BM_Corpus_reader_path)
            ->Arg(1)
            ->Arg(4096);
        benchmark::RegisterBenchmark("BM_Corpus_table_lookup", BM_Corpus_table_lookup);
        benchmark::RegisterBenchmark("BM_Corpus_libvterm", BM_Corpus_libvterm);
        benchmark::RegisterBenchmark("BM_Corpus_libtsm", BM_Corpus_libtsm);
    }
    int rest_argc = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_argc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_argc, rest.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
