// A PNG of every .ans file of a folder (`--corpus DIR`, the art unless given),
// whole pieces as tall as they are, in this process: nocturnix's interpreter and PNG
// writer against libansilove on the same files in the same run. Files a second, and
// the bytes of PNG each writes.
#include <benchmark/benchmark.h>

#include <ansilove.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "hosts/headless/render.h"
#include "platform/ansi.h"
#include "tools/ansiview/ansiview_args.h"

namespace {

std::vector<std::string> files;
const std::string kOutPath =
    (std::filesystem::temp_directory_path() / ("bench_png_" + std::to_string(getpid()) + ".png"))
        .string();

size_t file_size(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<size_t>(size);
}

void report(benchmark::State& state, size_t png_bytes) {
    state.counters["files"] = benchmark::Counter(
        static_cast<double>(state.iterations() * files.size()), benchmark::Counter::kIsRate);
    state.counters["png_bytes"] = static_cast<double>(png_bytes);
}

// The piece read, drawn on a canvas as tall as it needs (rows grow with the piece as
// in ansiview --tall; here a fixed 4,000 rows, more than any piece of the corpus) and
// written as a PNG.
void BM_Png_nocturnix(benchmark::State& state) {
    constexpr int kRows = 4000;
    std::vector<uint8_t> blank(static_cast<size_t>(kRows) * 160);
    for (size_t i = 0; i < blank.size(); i += 2) {
        blank[i] = ' ';
        blank[i + 1] = 0x07;
    }
    std::vector<uint8_t> cells(blank.size());
    size_t png_bytes = 0;
    for (auto _ : state) {
        png_bytes = 0;
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::string data((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            data.resize(ansiview::art_length(data));
            std::memcpy(cells.data(), blank.data(), blank.size()); // a fresh canvas
            int x = 0, y = 0;
            dos::AnsiState st;
            dos::AnsiCanvas canvas{cells.data(), kRows, &x, &y, &st};
            dos::ansi_write_text(canvas, reinterpret_cast<const uint8_t*>(data.data()),
                                 data.size());
            std::string error;
            if (!render::write_png(kOutPath, cells.data(), canvas.lowest_row + 1, 16, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            png_bytes += file_size(kOutPath);
        }
    }
    report(state, png_bytes);
}

void BM_Png_libansilove(benchmark::State& state) {
    size_t png_bytes = 0;
    for (auto _ : state) {
        png_bytes = 0;
        for (const std::string& file : files) {
            ansilove_ctx ctx;
            ansilove_options options;
            if (ansilove_init(&ctx, &options) != 0 || ansilove_loadfile(&ctx, file.c_str()) != 0 ||
                ansilove_ansi(&ctx, &options) != 0 ||
                ansilove_savefile(&ctx, kOutPath.c_str()) != 0) {
                state.SkipWithError(ansilove_error(&ctx));
                ansilove_clean(&ctx);
                return;
            }
            png_bytes += file_size(kOutPath);
            ansilove_clean(&ctx);
        }
    }
    report(state, png_bytes);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    std::string dir = DEFAULT_CORPUS; // the issue's own art
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--corpus") == 0 && i + 1 < argc)
            dir = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (entry.is_regular_file() && ext == ".ans") files.push_back(entry.path().string());
    }
    if (dir.empty() || ec || files.empty()) {
        std::fprintf(stderr, "bench-png: give --corpus DIR, a folder of .ans files\n");
        return 1;
    }
    std::sort(files.begin(), files.end());
    benchmark::RegisterBenchmark("BM_Png_nocturnix", BM_Png_nocturnix)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Png_libansilove", BM_Png_libansilove)
        ->Unit(benchmark::kMillisecond);
    int rest_argc = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_argc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_argc, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(kOutPath.c_str());
    return 0;
}
