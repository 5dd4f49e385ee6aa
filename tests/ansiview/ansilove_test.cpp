// ansiview's pictures against Debian's ansilove on small pieces made here: where both
// draw the same thing, pixel for pixel. The pieces keep to the glyphs both fonts draw
// alike (the README names the letters where the VGA BIOS image and ansilove's font
// differ) and end before the row ansilove would not draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/ansiview/sauce_record.h"
#include "tests/ansiview/xbin_file.h"
#include "tests/support/picture_files.h"

namespace {

std::string temp(const std::string& name) {
    return testing::TempDir() + "ansilove_cmp_" + std::to_string(getpid()) + "_" + name;
}

int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>" + temp("stderr")).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every foreground on every background, blinking and not, in block, shade and line
// glyphs (the line-drawing range 0xC0-0xDF among them, which a ninth column joins) and
// letters both fonts share.
std::string colour_grid() {
    const std::string glyphs = "\xdb\xb0\xb1\xb2\xc4\xc5\xcd\xda\xbf\xc0\xd9\xb3\xdf\xdc ABC";
    std::string art;
    size_t g = 0;
    for (int blink = 0; blink < 2; ++blink)
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 16; ++fg) {
                art += "\x1b[0;" + std::string(fg >= 8 ? "1;" : "") + (blink ? "5;" : "") + "3" +
                       std::to_string(fg % 8) + ";4" + std::to_string(bg) + "m";
                for (int i = 0; i < 5; ++i)
                    art += glyphs[g++ % glyphs.size()];
            }
        }
    return art + "\x1b[0m";
}

struct Case {
    const char* what;
    std::string file;   // the piece as written
    std::string ours;   // ansiview's options
    std::string theirs; // ansilove's
    const char* extension = ".ans";
};

void expect_same_picture(const Case& c) {
    const std::string in = temp(std::string("piece") + c.extension), ours = temp("ours.png"),
                      theirs = temp("theirs.png");
    std::ofstream(in, std::ios::binary) << c.file;
    ASSERT_EQ(run(std::string(ANSIVIEW) + " " + in + " --tall " + c.ours + " --png " + ours), 0)
        << c.what;
    ASSERT_EQ(run(std::string(ANSILOVE) + " " + c.theirs + " -o " + theirs + " " + in), 0)
        << c.what;
    testpic::Picture a, b;
    std::string error;
    ASSERT_TRUE(testpic::read_png(ours, a, error)) << c.what << ": " << error;
    ASSERT_TRUE(testpic::read_png(theirs, b, error)) << c.what << ": " << error;
    EXPECT_EQ(a.width, b.width) << c.what;
    EXPECT_EQ(a.height, b.height) << c.what;
    EXPECT_TRUE(a == b) << c.what;
}

TEST(AgainstAnsilove, SauceFlagsAndTheirOptions) {
    if (std::string(ANSILOVE).empty())
        GTEST_SKIP() << "ansilove is not installed (package ansilove)";
    using testsauce::Fields;
    const std::string art = colour_grid();
    auto with = [&art](uint8_t flags, std::vector<std::string> comments = {}) {
        Fields f;
        f.flags = flags;
        f.comments = std::move(comments);
        f.font = "IBM VGA";
        return art + "\x1a" + testsauce::record(f);
    };
    const Case cases[] = {
        {"no record", art, "", ""},
        {"iCE colours", with(testsauce::kIce), "", "-S"},
        {"9-pixel letters", with(testsauce::kNinePixels), "", "-S"},
        {"8-pixel letters, iCE, a comment block",
         with(testsauce::kEightPixels | testsauce::kIce, {"a comment", "and another"}), "", "-S"},
        {"9-pixel letters and iCE by option", art, "--letters 9 --ice", "-b 9 -i"},
        {"a damaged record", art + "\x1aSAUCE00 cut", "", "-S"},
    };
    for (const Case& c : cases)
        expect_same_picture(c);
}

// Wide and narrow pieces, by their record's width or the option: lines that end with
// CR LF before the edge, a run of 300 glyphs that wraps there, cursor moves (a move
// past the edge differs: the README says how).
TEST(AgainstAnsilove, Widths) {
    if (std::string(ANSILOVE).empty())
        GTEST_SKIP() << "ansilove is not installed (package ansilove)";
    std::string art;
    for (int i = 0; i < 300; ++i)
        art += "\x1b[3" + std::to_string(i % 8) + ";4" + std::to_string(i / 8 % 8) + "m" +
               (i % 3 ? "\xdb" : "\xb1");
    art += "\x1b[0m\r\nABC\x1b[30C\xdc\r\n\x1b[1;36mEND\x1b[10D\xc5\r\n";
    auto with_width = [&art](uint16_t width) {
        testsauce::Fields f;
        f.tinfo1 = width;
        return art + "\x1a" + testsauce::record(f);
    };
    const Case cases[] = {
        {"132 columns by record", with_width(132), "", "-S"},
        {"160 columns by record", with_width(160), "", "-S"},
        {"40 columns by record", with_width(40), "", "-S"},
        {"100 columns by option", art, "--width 100", "-c 100"},
        {"the option over the record", with_width(160), "--width 132", "-c 132"},
    };
    for (const Case& c : cases)
        expect_same_picture(c);
}

// Cells of every attribute but those of blink on black, which ansilove draws on dark
// grey without iCE colours (the README says why we do not), in the glyphs both fonts
// share.
std::vector<uint8_t> cells(int count, bool all_attributes) {
    const std::string glyphs = "\xdb\xb0\xb1\xb2\xc4\xc5\xcd\xda\xbf\xc0\xd9\xb3\xdf\xdc ABC";
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) {
        auto attr = static_cast<uint8_t>(i * 7);
        if (!all_attributes && (attr & 0xF0) == 0x80) attr ^= 0x10;
        out.push_back(static_cast<uint8_t>(glyphs[static_cast<size_t>(i) % glyphs.size()]));
        out.push_back(attr);
    }
    return out;
}

TEST(AgainstAnsilove, BinaryTextAndXBin) {
    if (std::string(ANSILOVE).empty())
        GTEST_SKIP() << "ansilove is not installed (package ansilove)";
    auto bin = [](int count, bool all_attributes) {
        const std::vector<uint8_t> c = cells(count, all_attributes);
        return std::string(c.begin(), c.end());
    };
    testsauce::Fields record;
    record.data_type = 5;
    record.file_type = 40; // 80 columns
    record.flags = testsauce::kIce;
    testxbin::Piece plain;
    plain.width = 100;
    plain.height = 6;
    plain.cells = cells(600, false);
    plain.compressed = true;
    testxbin::Piece own = plain;
    own.compressed = false;
    own.ice = true;
    own.cells = cells(600, true);
    for (int i = 0; i < 48; ++i)
        own.palette += static_cast<char>((i * 5) % 64);
    for (int i = 0; i < 16 * 256; ++i)
        own.font += static_cast<char>(i * 13 + i / 16);
    testxbin::Piece small_font = own;
    small_font.compressed = true;
    small_font.font_height = 8;
    small_font.font.resize(8 * 256);
    const Case cases[] = {
        {"binary text, 160 columns", bin(480, false), "", "", ".bin"},
        // ansilove takes a binary text's width from its record, its iCE flag only from -i.
        {"binary text, 80 columns and iCE by record",
         bin(320, true) + "\x1a" + testsauce::record(record), "", "-S -i", ".bin"},
        {"binary text, 40 columns and iCE by option", bin(200, true), "--width 40 --ice",
         "-c 40 -i", ".bin"},
        // ansilove draws every XBin in iCE colours, whatever its flag says.
        {"XBin, compressed", testxbin::file(plain), "--ice", "", ".xb"},
        {"XBin, its palette and font, iCE", testxbin::file(own), "", "", ".xb"},
        {"XBin, compressed, an 8-pixel font", testxbin::file(small_font), "", "", ".xb"},
        {"Artworx, its palette and font",
         [] {
             std::string adf = "\x01";
             for (int i = 0; i < 192; ++i)
                 adf += static_cast<char>(i * 7 % 64);
             for (int i = 0; i < 4096; ++i)
                 adf += static_cast<char>(i * 13 + i / 16);
             const std::vector<uint8_t> c = cells(240, true);
             return adf + std::string(c.begin(), c.end());
         }(),
         "", "", ".adf"},
    };
    for (const Case& c : cases)
        expect_same_picture(c);
}

} // namespace
