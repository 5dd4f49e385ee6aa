// Throughput of the ANSI interpreter on synthetic art streams of the kinds the issue's
// screens are made of.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

constexpr size_t kStreamBytes = 1 << 20;

// Every cell its own colours: the densest SGR use, as in shaded gradients.
std::string DenseColour() {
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
std::string Blocks() {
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
std::string CursorMoves() {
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

void RunOnCanvas(benchmark::State& state, const std::string& stream) {
    static uint8_t cells[dos::kCols * 25 * 2];
    int x = 0, y = 0;
    dos::AnsiState st;
    dos::AnsiCanvas canvas{cells, 25, &x, &y, &st};
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    for (auto _ : state) {
        dos::ansi_write(canvas, data, stream.size());
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_DenseColour(benchmark::State& state) {
    static const std::string stream = DenseColour();
    RunOnCanvas(state, stream);
}
void BM_Blocks(benchmark::State& state) {
    static const std::string stream = Blocks();
    RunOnCanvas(state, stream);
}
void BM_CursorMoves(benchmark::State& state) {
    static const std::string stream = CursorMoves();
    RunOnCanvas(state, stream);
}

// The way the art viewer plays a record: one byte at a time through standard output.
void BM_StdoutByteByByte(benchmark::State& state) {
    static const std::string stream = Blocks();
    dos::reset_machine();
    dos::textmode(3);
    for (auto _ : state) {
        for (char ch : stream)
            dos::write_stdout(static_cast<uint8_t>(ch));
        benchmark::DoNotOptimize(dos::machine().vram);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

} // namespace

BENCHMARK(BM_DenseColour);
BENCHMARK(BM_Blocks);
BENCHMARK(BM_CursorMoves);
BENCHMARK(BM_StdoutByteByByte);
BENCHMARK_MAIN();
