// The screen in pixels (kitty graphics, sixel): bytes and time for a whole picture and
// for a highlight moved two rows, against the text presentation's bytes for the same
// screens in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/terminal/pixel_presentation.h"
#include "hosts/terminal/presentation.h"
#include "hosts/vga/font.h"

namespace {

using term::kFrameCols;

// A menu-like 80x50 screen (white letters on blue), with a 30-cell highlight (black on
// light grey) on `row`.
std::vector<uint8_t> menu_screen(int row) {
    std::vector<uint8_t> vram(static_cast<size_t>(kFrameCols * 50 * 2));
    for (int i = 0; i < kFrameCols * 50; ++i) {
        vram[static_cast<size_t>(i) * 2] = static_cast<uint8_t>('a' + i % 26);
        vram[static_cast<size_t>(i) * 2 + 1] = 0x17;
    }
    for (int x = 20; x < 50; ++x)
        vram[static_cast<size_t>(row * kFrameCols + x) * 2 + 1] = 0x70;
    return vram;
}

term::ScreenView view_of(const std::vector<uint8_t>& vram) {
    term::ScreenView view;
    view.vram = vram.data();
    view.rows = 50;
    return view;
}

// 1x: a window of 80x25 cells of 10x20 pixels; 2x: 160x50 cells of 9x18.
term::TerminalSize window(int scale) {
    return scale == 1 ? term::TerminalSize{80, 25, 10, 20} : term::TerminalSize{160, 50, 9, 18};
}

struct Setup {
    term::PixelProtocol protocol;
    int scale;
};

Setup setup(const benchmark::State& state) {
    return {state.range(0) == 0 ? term::PixelProtocol::kKitty : term::PixelProtocol::kSixel,
            static_cast<int>(state.range(1))};
}

const render::VgaFont* font(int height) {
    std::string error;
    return render::vga_font(height, &error);
}

// The text presentation's bytes for the same: a whole screen, or the highlight moved.
size_t text_bytes(bool whole) {
    term::TextPresentation text(term::ColorDepth::kTrueColor);
    const std::vector<uint8_t> before = menu_screen(10), after = menu_screen(12);
    std::string out;
    text.draw(view_of(before), term::Viewport{0, 0, kFrameCols, 50, 0, 0}, out);
    if (whole) return out.size();
    out.clear();
    text.draw(view_of(after), term::Viewport{0, 0, kFrameCols, 50, 0, 0}, out);
    return out.size();
}

// The presentation a benchmark measures, at its protocol and scale; none, and the
// benchmark skipped, without the VGA fonts.
std::unique_ptr<term::PixelPresentation> pixel_presentation(benchmark::State& state,
                                                            const Setup& s) {
    const render::VgaFont *f16 = font(16), *f8 = font(8);
    if (!f16 || !f8) {
        state.SkipWithError("no VGA font (install vgabios)");
        return nullptr;
    }
    auto pixels = std::make_unique<term::PixelPresentation>(s.protocol, *f16, *f8);
    pixels->set_size(window(s.scale));
    return pixels;
}

void BM_PixelFullFrame(benchmark::State& state) {
    const Setup s = setup(state);
    const std::unique_ptr<term::PixelPresentation> presentation = pixel_presentation(state, s);
    if (!presentation) return;
    term::PixelPresentation& pixels = *presentation;
    const std::vector<uint8_t> screen = menu_screen(10);
    std::string out;
    for (auto _ : state) {
        out.clear();
        pixels.forget();
        pixels.draw(view_of(screen), term::Viewport{}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["text_bytes"] = static_cast<double>(text_bytes(true));
}
BENCHMARK(BM_PixelFullFrame)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"protocol(kitty,sixel)", "scale"})
    ->Unit(benchmark::kMillisecond);

void BM_PixelMenuMove(benchmark::State& state) {
    const Setup s = setup(state);
    const std::unique_ptr<term::PixelPresentation> presentation = pixel_presentation(state, s);
    if (!presentation) return;
    term::PixelPresentation& pixels = *presentation;
    const std::vector<uint8_t> before = menu_screen(10), after = menu_screen(12);
    std::string out;
    pixels.draw(view_of(before), term::Viewport{}, out);
    bool forward = true;
    size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        pixels.draw(view_of(forward ? after : before), term::Viewport{}, out);
        bytes = out.size();
        forward = !forward;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["text_bytes"] = static_cast<double>(text_bytes(false));
}
BENCHMARK(BM_PixelMenuMove)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"protocol(kitty,sixel)", "scale"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
