// vga-art: draws the three VGA pictures (320x200, 256 colours) and writes them
// as GIF files: the opening title, the closing picture and Tidewhisper's piece for the
// Logos section. Everything is drawn by code, reproducibly; lettering uses the VGA
// BIOS 8x16 font read from the vgabios package's ROM image.
//   vga-art OPENING.gif CLOSING.gif PIECE.gif
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/cli/command_line.h"
#include "tools/output/output_file.h"

namespace {

// The picture size. Every Canvas, every font placement and the GIF screen use it.
constexpr int kW = 320, kH = 200;
constexpr const char* kRomPath = "/usr/share/vgabios/vgabios.bin";

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Linear blend with t clamped to 0..1. For example, mixing 0 and 200 at t = 0.25 gives 50 in each
// channel.
Rgb mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Splits 0xRRGGBB into three 0..255 floats: 0x4A1850 gives r 74, g 24, b 80.
Rgb hex(uint32_t v) {
    return {static_cast<float>((v >> 16) & 255), static_cast<float>((v >> 8) & 255),
            static_cast<float>(v & 255)};
}

struct Canvas {
    // Pixels are row-major at y * kW + x. at() does not check bounds, while set and blend drop
    // points off the canvas, so shapes may run past the edges.
    std::vector<Rgb> px = std::vector<Rgb>(kW * kH);
    Rgb& at(int x, int y) { return px[static_cast<size_t>(y) * kW + x]; }
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < kW && y < kH) at(x, y) = c;
    }
    void blend(int x, int y, Rgb c, float a) {
        if (x >= 0 && y >= 0 && x < kW && y < kH) at(x, y) = mix(at(x, y), c, a);
    }
};

// A small deterministic generator, so every build draws the same pictures.
struct Random {
    uint32_t s;
    explicit Random(uint32_t seed) : s(seed) {}
    // Shift-xor steps over 32 bits, so the same seed always yields the same sequence. A seed of 0
    // would stay 0, and every seed used here is nonzero.
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Returns values from 0 to 0.9999 in steps of 1/10000.
    float unit() { return static_cast<float>(next() % 10000) / 10000.0f; }
    // Both ends are included: range(14, 30) can return any of 17 widths.
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1));
    }
};

// --- The VGA BIOS font, found in the ROM by the bitmap of glyph 1 ---

std::vector<uint8_t> load_font16() {
    // If the ROM file cannot be read, rom stays empty, the search below fails and an empty font is
    // returned.
    std::ifstream in(kRomPath, std::ios::binary);
    std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const uint8_t smiley[16] = {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD,
                                0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00};
    auto it = std::search(rom.begin(), rom.end(), std::begin(smiley), std::end(smiley));
    // The match marks glyph 1. The function needs 16 bytes before it for glyph 0 and 255 * 16
    // bytes from it for glyphs 1 to 255, so the result is 4096 bytes and glyph n starts at n * 16.
    if (it == rom.end() || it - rom.begin() < 16 || rom.end() - it < 255 * 16) return {};
    return std::vector<uint8_t>(it - 16, it + 255 * 16);
}

// The ROM is read on the first call only, and every later call shares the same table.
const std::vector<uint8_t>& font() {
    static const std::vector<uint8_t> kFont = load_font16();
    return kFont;
}

// Draws text with the 8x16 font scaled by `sx` x `sy`, colour from `paint(x, y)`.
template <typename Paint>
void DrawText(Canvas& c, int x0, int y0, const std::string& text, int sx, int sy, Paint paint) {
    const auto& glyphs = font();
    if (glyphs.empty()) return;
    for (size_t i = 0; i < text.size(); ++i) {
        // The char is cast to uint8_t so that bytes above 127 pick glyphs 128 to 255 instead of a
        // negative offset.
        const uint8_t* glyph = &glyphs[static_cast<uint8_t>(text[i]) * 16];
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if (glyph[gy] & (0x80 >> gx))
                    for (int dy = 0; dy < sy; ++dy)
                        for (int dx = 0; dx < sx; ++dx) {
                            // Bit 7 of each row byte is the leftmost column. Each set bit becomes
                            // an sx by sy block, and character i starts i * 8 * sx pixels to the
                            // right.
                            const int x = x0 + static_cast<int>(i) * 8 * sx + gx * sx + dx;
                            const int y = y0 + gy * sy + dy;
                            c.set(x, y, paint(x, y));
                        }
    }
}

int text_width(const std::string& text, int sx) {
    // One 8-pixel glyph per byte: "NOCTURNIX" at sx 4 is 9 * 32 = 288 pixels wide.
    return static_cast<int>(text.size()) * 8 * sx;
}

void shadowed_text(Canvas& c, int x, int y, const std::string& text, int sx, int sy, Rgb top,
                   Rgb bottom, Rgb shadow) {
    // The shadow is drawn first, shifted by one scaled pixel, so the text drawn over it leaves
    // only a lower-right edge showing.
    DrawText(c, x + sx, y + sy, text, sx, sy, [&](int, int) { return shadow; });
    const float h = 16.0f * static_cast<float>(sy);
    // The gradient runs down the glyph height. At sy 3, h is 48, so the row 24 pixels below y gets
    // t = 0.5.
    DrawText(c, x, y, text, sx, sy,
             [&](int, int py) { return mix(top, bottom, (static_cast<float>(py - y)) / h); });
}

void centred_text(Canvas& c, int y, const std::string& text, int sx, int sy, Rgb top, Rgb bottom,
                  Rgb shadow) {
    // For "NOCTURNIX" at sx 4 this gives x = (320 - 288) / 2 = 16.
    shadowed_text(c, (kW - text_width(text, sx)) / 2, y, text, sx, sy, top, bottom, shadow);
}

void disc(Canvas& c, float cx, float cy, float r, Rgb col) {
    // Scans one pixel beyond the radius. The alpha r - d is clamped, so pixels more than one unit
    // inside are opaque and only the rim is softened.
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            if (d <= r) c.blend(x, y, col, std::clamp(r - d, 0.0f, 1.0f));
        }
}

void stars(Canvas& c, Random& rnd, int count, int max_y) {
    for (int i = 0; i < count; ++i) {
        const int x = rnd.range(0, kW - 1), y = rnd.range(0, max_y);
        const float bright = 0.35f + 0.65f * rnd.unit();
        c.blend(x, y, hex(0xFFFFF0), bright);
        if (bright > 0.92f) { // a few larger stars with a cross
            c.blend(x - 1, y, hex(0xBFD8FF), 0.5f);
            c.blend(x + 1, y, hex(0xBFD8FF), 0.5f);
            c.blend(x, y - 1, hex(0xBFD8FF), 0.5f);
            c.blend(x, y + 1, hex(0xBFD8FF), 0.5f);
        }
    }
}

// --- The three pictures ---

// Opening title: a city at night under a crescent moon, the magazine's name above.
Canvas opening() {
    Canvas c;
    Random rnd(5);
    const int horizon = 150;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            c.at(x, y) = y < horizon
                             ? mix(hex(0x05031A), hex(0x4A1850), static_cast<float>(y) / horizon)
                             : hex(0x06061A);
    stars(c, rnd, 160, horizon - 20);
    disc(c, 258, 40, 17, hex(0xFFF4C8));
    // A second disc in the sky colour of row 35 (the gradient at t = 35/150), shifted up and
    // right, covers most of the moon and leaves a crescent.
    disc(c, 266, 35, 15, mix(hex(0x05031A), hex(0x4A1850), 35.0f / horizon)); // crescent
    // Three rows of buildings, far ones paler.
    const Rgb layers[3] = {hex(0x3C2260), hex(0x26143E), hex(0x120A22)};
    for (int layer = 0; layer < 3; ++layer) {
        // Each row of buildings starts 0 to 10 pixels left of the edge so the rows do not line up.
        // Building tops rise 12 to 36 pixels above the horizon, plus 14 more for each step back:
        // layer 0 adds 28 and layer 2 adds none.
        int x = -rnd.range(0, 10);
        while (x < kW) {
            const int w = rnd.range(14, 30), top = horizon - rnd.range(12, 36) - (2 - layer) * 14;
            for (int y = top; y < horizon; ++y)
                for (int xx = x; xx < x + w; ++xx)
                    c.set(xx, y, layers[layer]);
            // Only the nearest row, which is drawn last, gets windows. About 35% of the spots on a
            // grid of every 6 rows and 5 columns get a lit 2x2 square.
            if (layer == 2) {
                for (int y = top + 4; y < horizon - 4; y += 6)
                    for (int xx = x + 3; xx < x + w - 3; xx += 5)
                        if (rnd.unit() < 0.35f) {
                            const Rgb lit = rnd.unit() < 0.7f ? hex(0xFFD860) : hex(0x70E0FF);
                            for (int d = 0; d < 2; ++d) {
                                c.set(xx + d, y, lit);
                                c.set(xx + d, y + 1, lit);
                            }
                        }
            }
            x += w + rnd.range(0, 4);
        }
    }
    // The river mirrors the skyline in broken, wavy lines.
    for (int y = horizon; y < kH; ++y) {
        // Water row y copies skyline row 149 - 2 * (y - 150), which squeezes the skyline to half
        // height upside down. Row 199 reads row 51. Every third row is skipped and keeps the water
        // colour, which leaves dark gaps, and the sine shifts each row sideways by up to 3 pixels.
        const int src = horizon - 1 - (y - horizon) * 2;
        const int shift = static_cast<int>(std::sin(static_cast<float>(y) * 0.9f) * 3.0f);
        for (int x = 0; x < kW; ++x) {
            if (src < 0 || (y % 3) == 0) continue;
            const int sx = std::clamp(x + shift, 0, kW - 1);
            c.at(x, y) = mix(hex(0x06061A), c.at(sx, src), 0.45f);
        }
    }
    centred_text(c, 62, "NOCTURNIX", 4, 3, hex(0xC8F0FF), hex(0x7040FF), hex(0x000000));
    centred_text(c, 116, "ISSUE #5  -  ZORVANTHELMIX", 1, 1, hex(0xFFE0A0), hex(0xFF9060),
                 hex(0x000000));
    return c;
}

// Closing picture: dawn over the sea, a striped sun rising, and a thank-you.
Canvas closing() {
    Canvas c;
    Random rnd(55);
    const int horizon = 128;
    for (int y = 0; y < horizon; ++y) {
        const float t = static_cast<float>(y) / horizon;
        // A two-part gradient that meets the middle colour exactly at t = 0.5.
        const Rgb sky = t < 0.5f ? mix(hex(0x1A1048), hex(0xB0306A), t * 2)
                                 : mix(hex(0xB0306A), hex(0xFFA040), (t - 0.5f) * 2);
        for (int x = 0; x < kW; ++x)
            c.at(x, y) = sky;
    }
    stars(c, rnd, 40, 30);
    // The sun, cut by thin bands that widen towards the horizon.
    const float cx = 160, cy = horizon, r = 52;
    for (int y = horizon - 52; y < horizon; ++y) {
        const int band = (horizon - y);
        // band is the height above the horizon. Within 30 rows of it, a row is skipped when band %
        // 7 is below 7 - band / 5. Band 3 is skipped (3 < 7), while band 27 is drawn (27 % 7 = 6,
        // which is not below 2). The gaps therefore grow as the sun nears the horizon.
        if (band < 30 && (band % 7) < 7 - band / 5) continue;
        for (int x = 0; x < kW; ++x) {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            if (d <= r)
                c.blend(x, y,
                        mix(hex(0xFFF080), hex(0xFF5070),
                            static_cast<float>(horizon - y) / r * -1.0f + 1.0f),
                        std::clamp(r - d, 0.0f, 1.0f));
        }
    }
    // Sea: dark water with the sun's glitter path.
    for (int y = horizon; y < kH; ++y) {
        const float t = static_cast<float>(y - horizon) / (kH - horizon);
        for (int x = 0; x < kW; ++x) {
            Rgb sea = mix(hex(0x3A1E5A), hex(0x0A0820), t);
            // The glitter path has a half-width of 30 pixels at the horizon and 120 at the bottom
            // row. Only pixels where the wave sine exceeds 0.55 sparkle, and they sparkle more
            // strongly near the centre line.
            const float path = std::fabs(static_cast<float>(x) - cx) / (30.0f + t * 90.0f);
            const float wave =
                std::sin(static_cast<float>(x) * 0.35f + static_cast<float>(y) * 1.7f);
            if (path < 1.0f && wave > 0.55f) sea = mix(sea, hex(0xFFC070), (1.0f - path) * 0.9f);
            c.at(x, y) = sea;
        }
    }
    centred_text(c, 20, "THANKS FOR READING", 2, 2, hex(0xFFFFFF), hex(0xFFD0E0), hex(0x301030));
    centred_text(c, 160, "NOCTURNIX #5", 2, 1, hex(0xFFE8B0), hex(0xFF9050), hex(0x000000));
    centred_text(c, 180, "see you at The Lantern Basement", 1, 1, hex(0xC0A0FF), hex(0x8070D0),
                 hex(0x000000));
    return c;
}

// Tidewhisper's piece: a lighthouse on a rock, its beam over a moonlit, layered sea.
Canvas piece() {
    Canvas c;
    Random rnd(1996);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            c.at(x, y) = mix(hex(0x020A1E), hex(0x145070), static_cast<float>(y) / 110.0f);
    stars(c, rnd, 120, 90);
    disc(c, 60, 46, 14, hex(0xE8F4FF));
    // The beam: a soft wedge from the lantern to the right.
    const float lx = 228, ly = 70;
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < kW; ++x) {
            const float dx = static_cast<float>(x) - lx, dy = static_cast<float>(y) - ly;
            if (dx >= 0) continue;
            // Only pixels left of the lantern are lit. spread is the distance from a line sloping
            // 0.12 per pixel, divided by a width that grows 0.22 per pixel leftward. At dx = -100
            // the width is 23 and the line sits at dy = -12. Alpha peaks at 0.35 on the line.
            const float spread = std::fabs(dy - dx * 0.12f) / (-dx * 0.22f + 1.0f);
            if (spread < 1.0f) c.blend(x, y, hex(0xFFF6C0), (1.0f - spread) * 0.35f);
        }
    // The sea in layers of waves, lighter where the moon falls.
    for (int layer = 0; layer < 9; ++layer) {
        // Nine layers start at row 112 and step down 10 rows each. Each one fills from its wavy
        // top to the bottom, so later layers cover earlier ones.
        const float base = 112.0f + static_cast<float>(layer) * 10.0f;
        const Rgb deep = mix(hex(0x0A3050), hex(0x01081A), static_cast<float>(layer) / 9.0f);
        for (int x = 0; x < kW; ++x) {
            const float fx = static_cast<float>(x);
            const float top = base +
                              3.0f * std::sin(fx * 0.045f + static_cast<float>(layer) * 1.9f) +
                              1.5f * std::sin(fx * 0.17f + static_cast<float>(layer));
            for (int y = static_cast<int>(top); y < kH; ++y) {
                const float crest =
                    std::clamp(1.0f - (static_cast<float>(y) - top) / 3.0f, 0.0f, 1.0f);
                const float moon = std::clamp(1.0f - std::fabs(fx - 60.0f) / 40.0f, 0.0f, 1.0f);
                c.set(x, y, mix(deep, hex(0x9FD8F0), crest * (0.35f + 0.5f * moon)));
            }
        }
    }
    // Rock and lighthouse.
    for (int y = 96; y < 140; ++y)
        for (int x = 196; x < 270; ++x) {
            const float fx = static_cast<float>(x) - 233, fy = static_cast<float>(y) - 140;
            // This tests an ellipse centred at (233, 140) with half-axes of about 37 and 39. Since
            // y stops at 139, only its upper half is drawn, with a random dark speckle.
            if (fx * fx / 1400.0f + fy * fy / 1500.0f < 1.0f)
                c.set(x, y, mix(hex(0x1A1A24), hex(0x05050A), rnd.unit() * 0.5f));
        }
    for (int y = 72; y < 112; ++y) {
        // The tower widens by one pixel on each side every 8 rows, from a half-width of 5 at row
        // 72. The same 8-row count alternates red and white stripes.
        const int half = 5 + (y - 72) / 8;
        for (int x = 228 - half; x <= 228 + half; ++x)
            c.set(x, y, ((y - 72) / 8) % 2 ? hex(0xC03030) : hex(0xE8E8E8));
    }
    // Three dark roof rows sit above seven rows of lit glass, with the glow disc drawn over them.
    for (int y = 62; y < 72; ++y)
        for (int x = 222; x <= 234; ++x)
            c.set(x, y, y < 65 ? hex(0x202030) : hex(0xFFF0A0));
    disc(c, 228, 67, 9, hex(0xFFF6C0));
    shadowed_text(c, 8, 178, "tidewhisper", 1, 1, hex(0xA0E0FF), hex(0x4090C0), hex(0x000000));
    return c;
}

// --- Output: ordered dithering onto a 6x7x6 colour cube plus four greys ---

constexpr int kR = 6, kG = 7, kB = 6;

// A 6 x 7 x 6 cube gives 252 colours, and four greys fill the table to 256. Entry (r * 7 + g) * 6
// + b holds the r, g, b levels. Green, for example, steps through 0, 42, 85, 127, 170, 212, 255.
std::vector<GifColorType> palette() {
    std::vector<GifColorType> pal;
    for (int r = 0; r < kR; ++r)
        for (int g = 0; g < kG; ++g)
            for (int b = 0; b < kB; ++b)
                pal.push_back({static_cast<GifByteType>(r * 255 / (kR - 1)),
                               static_cast<GifByteType>(g * 255 / (kG - 1)),
                               static_cast<GifByteType>(b * 255 / (kB - 1))});
    for (int v : {32, 96, 160, 224})
        pal.push_back({static_cast<GifByteType>(v), static_cast<GifByteType>(v),
                       static_cast<GifByteType>(v)});
    return pal;
}

int level(float v, int levels, float threshold) {
    // The value is scaled to 0..levels-1 and rounded up when its fraction exceeds threshold. With
    // 128 on 6 levels, scaled is 2.51, so a threshold of 0.53 gives 2 and a threshold of 0.47
    // gives 3.
    const float scaled = std::clamp(v, 0.0f, 255.0f) / 255.0f * static_cast<float>(levels - 1);
    const int lo = static_cast<int>(scaled);
    return std::min(levels - 1, lo + (scaled - static_cast<float>(lo) > threshold ? 1 : 0));
}

// giflib's output callback. UserData holds the FILE* handed to EGifOpen.
int write_to_stream(GifFileType* gif, const GifByteType* bytes, int size) {
    return static_cast<int>(
        std::fwrite(bytes, 1, static_cast<size_t>(size), static_cast<std::FILE*>(gif->UserData)));
}

bool write_gif(const Canvas& c, std::FILE* out, std::string* error) {
    static const float kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<GifByteType> indices(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // A 4x4 Bayer matrix. Using (k + 0.5) / 16 spreads the thresholds evenly from 1/32 to
            // 31/32, so neighbouring pixels round differently and the mix comes out as a pattern.
            const float t = (kBayer[y % 4][x % 4] + 0.5f) / 16.0f;
            const Rgb p = c.px[static_cast<size_t>(y) * kW + x];
            indices[static_cast<size_t>(y) * kW + x] = static_cast<GifByteType>(
                (level(p.r, kR, t) * kG + level(p.g, kG, t)) * kB + level(p.b, kB, t));
        }
    std::vector<GifColorType> pal = palette();
    // The colour map is given 256 entries to match the 8 bits per pixel declared in the screen
    // descriptor.
    pal.resize(256, GifColorType{0, 0, 0});
    int err = 0;
    GifFileType* gif = EGifOpen(out, write_to_stream, &err);
    if (!gif) {
        *error = GifErrorString(err);
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(256, pal.data());
    bool ok = EGifPutScreenDesc(gif, kW, kH, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kW, kH, false, nullptr) == GIF_OK;
    // Writing stops at the first row that fails.
    for (int y = 0; ok && y < kH; ++y)
        ok = EGifPutLine(gif, &indices[static_cast<size_t>(y) * kW], kW) == GIF_OK;
    GifFreeMapObject(map);
    // The file is closed even after an earlier failure so that gif is released, and ok is kept
    // false in that case.
    ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    if (!ok) *error = "write failed";
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const cli::Tool tool{"vga-art",
                         "usage: vga-art OPENING.gif CLOSING.gif PIECE.gif\n"
                         "  draws the issue's three VGA pictures, the same bytes on every run\n"};
    // The arguments after the program name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(tool, args)) return *status;
    if (const std::string option = cli::first_option(args); !option.empty())
        return cli::bad_usage(tool, "unknown option " + option);
    if (args.size() != 3) return cli::bad_usage(tool, "give three picture files");
    // Checked before any drawing, because DrawText silently draws nothing when the font is empty.
    if (font().empty()) {
        std::fprintf(stderr, "vga-art: no VGA font found in %s (install the vgabios package)\n",
                     kRomPath);
        return 1;
    }
    // All three pictures are drawn before any file is written. Files are written in argument
    // order, and the first failure stops the run, so later files are not written.
    const Canvas pictures[3] = {opening(), closing(), piece()};
    for (int i = 0; i < 3; ++i) {
        // Binds picture i to write_gif in the shape that tool_output::write_file takes.
        const auto gif = [&pictures, i](std::FILE* out, std::string* why) {
            return write_gif(pictures[i], out, why);
        };
        std::string error;
        if (!tool_output::write_file(argv[i + 1], gif, &error)) {
            cli::report(tool, error);
            return 1;
        }
    }
    return 0;
}
