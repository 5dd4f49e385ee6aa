// A PNG of every .ans file of a folder (`--corpus DIR`, the art unless given),
// whole pieces as tall as they are, in this process: nocturnix's interpreter and PNG
// writer against libansilove on the same files in the same run. First each file's PNG
// bytes from both, then files a second and the bytes in all; then the compressors alone
// (zlib, libdeflate and the writer's own) on the same pixel rows.
#include <benchmark/benchmark.h>

#if NOCTURNIX_HAVE_ANSILOVE
#include <ansilove.h>
#endif
#if NOCTURNIX_HAVE_DEFLATE
#include <libdeflate.h>
#endif
#include <zlib.h>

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

#include "bench/anchor.h"
#include "hosts/vga/font.h"
#include "hosts/headless/png_deflate.h"
#include "hosts/headless/render.h"
#include "platform/ansi.h"
#include "tools/ansiview/sauce.h"
#include "tools/ansiview/tall_canvas.h"
#include "tools/output/output_file.h"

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

// One piece read and drawn as ansiview --tall draws it, on one canvas for piece after
// piece; the rows it takes, 0 when it could not be drawn.
int draw_piece(const std::string& file, ansiview::TallCanvas& canvas) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    data.resize(ansiview::art_length(data));
    int rows = 0;
    std::string error;
    return canvas.draw(data, 80, &rows, &error) ? rows : 0;
}

// One piece as nocturnix draws it, written to `out`.
bool nocturnix_png(const std::string& file, const std::string& out, ansiview::TallCanvas& c,
                   std::string* error) {
    const int drawn = draw_piece(file, c);
    const auto png = [&c, drawn](std::FILE* f, std::string* why) {
        return render::write_png(f, c.cells(), drawn, 16, why);
    };
    return tool_output::write_file(out, png, error);
}

#if NOCTURNIX_HAVE_ANSILOVE
bool ansilove_png(const std::string& file, const std::string& out, std::string* error) {
    ansilove_ctx ctx;
    ansilove_options options;
    const bool ok = ansilove_init(&ctx, &options) == 0 &&
                    ansilove_loadfile(&ctx, file.c_str()) == 0 &&
                    ansilove_ansi(&ctx, &options) == 0 && ansilove_savefile(&ctx, out.c_str()) == 0;
    if (!ok) *error = ansilove_error(&ctx);
    ansilove_clean(&ctx);
    return ok;
}
#endif

// Every file's PNG from both, side by side: nocturnix's must be no larger.
int compare_sizes() {
#if !NOCTURNIX_HAVE_ANSILOVE
    std::printf("libansilove was not installed when the build was configured "
                "(libansilove-dev): no PNG sizes to compare\n\n");
    return 0;
#else
    ansiview::TallCanvas cells;
    size_t ours_total = 0, theirs_total = 0;
    int larger = 0;
    std::printf("%-32s %10s %10s\n", "PNG bytes", "nocturnix", "ansilove");
    for (const std::string& file : files) {
        std::string error;
        if (!nocturnix_png(file, kOutPath, cells, &error)) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
            return -1;
        }
        const size_t ours = file_size(kOutPath);
        if (!ansilove_png(file, kOutPath, &error)) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
            return -1;
        }
        const size_t theirs = file_size(kOutPath);
        ours_total += ours;
        theirs_total += theirs;
        larger += ours > theirs;
        std::printf("%-32s %10zu %10zu%s\n", std::filesystem::path(file).filename().c_str(), ours,
                    theirs, ours > theirs ? "  larger" : "");
    }
    std::printf("%-32s %10zu %10zu\n%d of %zu files larger than ansilove's\n\n", "all", ours_total,
                theirs_total, larger, files.size());
    return larger;
#endif
}

void report(benchmark::State& state, size_t png_bytes) {
    state.counters["files"] = benchmark::Counter(
        static_cast<double>(state.iterations() * files.size()), benchmark::Counter::kIsRate);
    state.counters["png_bytes"] = static_cast<double>(png_bytes);
}

// The piece read, drawn on a canvas as tall as it needs (ansiview --tall's) and written
// as a PNG.
void BM_Png_nocturnix(benchmark::State& state) {
    ansiview::TallCanvas cells;
    size_t png_bytes = 0;
    for (auto _ : state) {
        png_bytes = 0;
        for (const std::string& file : files) {
            std::string error;
            if (!nocturnix_png(file, kOutPath, cells, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            png_bytes += file_size(kOutPath);
        }
    }
    report(state, png_bytes);
}

void BM_Png_libansilove(benchmark::State& state) {
#if !NOCTURNIX_HAVE_ANSILOVE
    bench::skip_without(state, "libansilove", "libansilove-dev");
#else
    size_t png_bytes = 0;
    for (auto _ : state) {
        png_bytes = 0;
        for (const std::string& file : files) {
            std::string error;
            if (!ansilove_png(file, kOutPath, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            png_bytes += file_size(kOutPath);
        }
    }
    report(state, png_bytes);
#endif
}

// The compressors alone, on what the PNG writer compresses: each piece's pixel rows at
// 8x16, a filter byte (None) and 320 bytes of 4-bit pixels each, made once.
constexpr size_t kRowBytes = 321;
std::vector<std::vector<uint8_t>> pixel_rows;

void make_pixel_rows() {
    if (!pixel_rows.empty()) return;
    std::string error;
    const render::VgaFont* font = render::vga_font(16, &error);
    ansiview::TallCanvas cells;
    for (const std::string& file : files) {
        const int rows = draw_piece(file, cells);
        std::vector<uint8_t> raw(static_cast<size_t>(rows) * 16 * kRowBytes);
        for (int r = 0; font && r < rows; ++r)
            render::pack_text_row(cells.cells() + static_cast<size_t>(r) * 160, 80, *font,
                                  &raw[static_cast<size_t>(r) * 16 * kRowBytes], kRowBytes);
        pixel_rows.push_back(std::move(raw));
    }
}

void report_deflate(benchmark::State& state, size_t bytes) {
    size_t raw = 0;
    for (const auto& rows : pixel_rows)
        raw += rows.size();
    state.counters["raw_bytes"] = static_cast<double>(raw);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Deflate_zlib(benchmark::State& state) {
    make_pixel_rows();
    const int level = static_cast<int>(state.range(0));
    std::vector<uint8_t> out;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& rows : pixel_rows) {
            uLongf size = compressBound(static_cast<uLong>(rows.size()));
            out.resize(size);
            compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), level);
            bytes += size;
        }
    }
    report_deflate(state, bytes);
}

void BM_Deflate_libdeflate(benchmark::State& state) {
#if !NOCTURNIX_HAVE_DEFLATE
    bench::skip_without(state, "libdeflate", "libdeflate-dev");
#else
    make_pixel_rows();
    libdeflate_compressor* c = libdeflate_alloc_compressor(static_cast<int>(state.range(0)));
    std::vector<uint8_t> out;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& rows : pixel_rows) {
            out.resize(libdeflate_zlib_compress_bound(c, rows.size()));
            bytes += libdeflate_zlib_compress(c, rows.data(), rows.size(), out.data(), out.size());
        }
    }
    libdeflate_free_compressor(c);
    report_deflate(state, bytes);
#endif
}

// The PNG writer's own encoder, fed a text row (16 pixel rows) at a time as it is.
void BM_Deflate_nocturnix(benchmark::State& state) {
    make_pixel_rows();
    render::RowDeflater deflater(kRowBytes, 16);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& rows : pixel_rows) {
            deflater.restart(kRowBytes, 16);
            for (size_t at = 0; at < rows.size(); at += 16 * kRowBytes)
                deflater.add(&rows[at], 16 * kRowBytes);
            deflater.finish();
            bytes += deflater.output().size();
        }
    }
    report_deflate(state, bytes);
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
    if (compare_sizes() < 0) return 1;
    benchmark::RegisterBenchmark("BM_Png_nocturnix", BM_Png_nocturnix)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Png_libansilove", BM_Png_libansilove)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Deflate_zlib", BM_Deflate_zlib)
        ->Arg(1)
        ->Arg(6)
        ->Arg(7)
        ->Arg(9)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Deflate_libdeflate", BM_Deflate_libdeflate)
        ->Arg(6)
        ->Arg(7)
        ->Arg(8)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Deflate_nocturnix", BM_Deflate_nocturnix)
        ->Unit(benchmark::kMillisecond);
    int rest_argc = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_argc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_argc, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(kOutPath.c_str());
    return 0;
}
