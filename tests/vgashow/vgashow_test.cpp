// The picture program: its two command lines, reading pictures, and a real run in a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/pty_child.h"
#include "tools/vgashow/gif_picture.h"
#include "tools/vgashow/graphics_method.h"
#include "hosts/shared/vgashow_args.h"

namespace {

struct ArgsCase {
    std::vector<std::string> args;
    std::string picture;
    bool ends_by_itself;
    bool accepted;
};

TEST(VgaShowArgs, AcceptsBothCommandLinesAndRefusesOthers) {
    const ArgsCase cases[] = {
        {{"ZEB4.DAT"}, "ZEB4.DAT", true, true},
        {{"-SUPPRESS", "-Q", "-M", "320x200x256", "ZEB5.DAT"}, "ZEB5.DAT", false, true},
        {{"-M", "320x200x256", "ZEB6.DAT"}, "ZEB6.DAT", false, true},
        {{}, "", false, false},
        {{"-SUPPRESS", "-Q", "-M", "640x480x16", "ZEB5.DAT"}, "", false, false},
        {{"-SUPPRESS", "-Q", "-M"}, "", false, false},
        {{"-X", "ZEB5.DAT"}, "", false, false},
        {{"-SUPPRESS", "-Q", "ZEB5.DAT"}, "", false, false},
        {{"-M", "320x200x256", "A.DAT", "B.DAT"}, "", false, false},
        {{"A.DAT", "B.DAT"}, "", false, false},
    };
    for (const auto& c : cases) {
        const VgaShowArgs parsed = parse_vga_show_args(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(parsed.error.empty(), c.accepted) << parsed.error;
        if (c.accepted) {
            EXPECT_EQ(parsed.picture, c.picture);
            EXPECT_EQ(parsed.ends_by_itself, c.ends_by_itself);
        }
    }
}

std::string temp_dir() {
    char tmpl[] = "/tmp/vgashow-test-XXXXXX";
    return mkdtemp(tmpl);
}

// Draws the issue's three pictures with the build's own tool.
std::string draw_pictures() {
    static const std::string kDir = [] {
        std::string d = temp_dir();
        const std::string cmd =
            std::string(VGA_ART) + " " + d + "/o.gif " + d + "/c.gif " + d + "/p.gif";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return d;
    }();
    return kDir;
}

// The terminal decides how a picture is drawn unless NOCTURNIX_GRAPHICS names a method.
TEST(VgaShowGraphics, TheTerminalDecidesUnlessAMethodIsNamed) {
    const struct {
        GraphicsEnvironment env;
        GraphicsMethod method;
    } cases[] = {
        {{"", "xterm-256color", "", ""}, GraphicsMethod::kSymbols},
        {{"", "xterm-kitty", "", ""}, GraphicsMethod::kKitty},
        {{"", "xterm-256color", "", "1"}, GraphicsMethod::kKitty},
        {{"", "foot", "", ""}, GraphicsMethod::kSixel},
        {{"", "xterm-256color", "WezTerm", ""}, GraphicsMethod::kSixel},
        {{"symbols", "xterm-kitty", "", "1"}, GraphicsMethod::kSymbols},
        {{"sixel", "linux", "", ""}, GraphicsMethod::kSixel},
        {{"kitty", "xterm", "", ""}, GraphicsMethod::kKitty},
        {{"pixels", "xterm-kitty", "", ""}, GraphicsMethod::kKitty}, // the reader's words
        {{"pixels", "xterm-256color", "", ""}, GraphicsMethod::kSymbols},
        {{"text", "xterm-kitty", "", ""}, GraphicsMethod::kSymbols},
    };
    for (const auto& c : cases) {
        GraphicsMethod method = GraphicsMethod::kSymbols;
        std::string error;
        EXPECT_TRUE(choose_graphics_method(c.env, method, error)) << error;
        EXPECT_EQ(method, c.method) << c.env.forced << " " << c.env.term;
    }
    GraphicsMethod method = GraphicsMethod::kSymbols;
    std::string error;
    EXPECT_FALSE(choose_graphics_method({"Sixel", "xterm", "", ""}, method, error));
    EXPECT_EQ(error,
              "NOCTURNIX_GRAPHICS=Sixel: use pixels, kitty, sixel, text or symbols (or leave "
              "it unset)");
}

TEST(VgaShowPicture, TheIssuePicturesAre320x200AndNotBlank) {
    const std::string dir = draw_pictures();
    for (const char* name : {"/o.gif", "/c.gif", "/p.gif"}) {
        RgbaPicture pic;
        std::string error;
        ASSERT_TRUE(load_gif(dir + name, &pic, &error)) << error;
        EXPECT_EQ(pic.width, 320);
        EXPECT_EQ(pic.height, 200);
        // A picture worth showing has many distinct colours.
        std::set<uint32_t> colours;
        for (size_t i = 0; i < pic.rgba.size(); i += 4)
            colours.insert(
                static_cast<uint32_t>(pic.rgba[i] << 16 | pic.rgba[i + 1] << 8 | pic.rgba[i + 2]));
        EXPECT_GT(colours.size(), 40u) << name;
    }
}

TEST(VgaShowPicture, TheIssuePicturesHaveTheUsualPermissions) {
    const std::string dir = draw_pictures();
    const std::string reference = dir + "/reference";
    std::ofstream(reference) << "any file";
    struct stat expected {};
    ASSERT_EQ(stat(reference.c_str(), &expected), 0);
    for (const char* name : {"/o.gif", "/c.gif", "/p.gif"}) {
        struct stat picture {};
        ASSERT_EQ(stat((dir + name).c_str(), &picture), 0) << name;
        EXPECT_EQ(picture.st_mode & 07777, expected.st_mode & 07777) << name;
    }
}

TEST(VgaShowPicture, MissingAndDamagedFilesAreReported) {
    RgbaPicture pic;
    std::string error;
    EXPECT_FALSE(load_gif("/nonexistent/picture.gif", &pic, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);

    const std::string bad = temp_dir() + "/bad.gif";
    FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("GIF89a this is not a picture", f);
    std::fclose(f);
    error.clear();
    EXPECT_FALSE(load_gif(bad, &pic, &error));
    EXPECT_FALSE(error.empty());
}

// A 320x200 GIF whose image is nothing but the decoder's clear codes, `bytes` of them.
std::string clear_codes_gif(size_t bytes) {
    std::string gif("GIF89a\x40\x01\xC8\x00\x80\x00\x00", 13);
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);                    // two colours
    gif += std::string("\x2C\0\0\0\0\x40\x01\xC8\x00\x00\x02", 11); // image, 2-bit pixels
    // Codes of 3 bits, least significant first: 4, the clear code, again and again.
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    while (data.size() < bytes) {
        bits |= 4u << count;
        count += 3;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    }
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    return gif + std::string("\0;", 2);
}

// Files no picture is read from at length: a named pipe nobody writes to (opening it
// would wait for ever), a device, and a file of clear codes that would take seconds a
// hundred megabytes; each refused at once with its reason.
TEST(VgaShowPicture, PipesDevicesAndEndlessImagesAreRefused) {
    const std::string fifo = temp_dir() + "/pipe.gif", codes = temp_dir() + "/codes.gif";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(codes, std::ios::binary) << clear_codes_gif(2 << 20);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {codes, "more than 1 MiB before its first picture ends, more than a 320x200 picture "
                "takes"},
    };
    for (const auto& c : cases) {
        RgbaPicture pic;
        std::string error;
        EXPECT_FALSE(load_gif(c.path, &pic, &error)) << c.path;
        EXPECT_EQ(error, c.path + ": " + c.reason);
    }
    // Below the bound the same codes are merely a picture without pixels.
    std::ofstream(codes, std::ios::binary) << clear_codes_gif(4096);
    RgbaPicture pic;
    std::string error;
    EXPECT_FALSE(load_gif(codes, &pic, &error));
    EXPECT_EQ(error.find("more than 1 MiB"), std::string::npos) << error;
    std::remove(fifo.c_str());
}

struct PtyRun {
    int status = -1;
    std::string output;
};

// Runs vgashow with `args` in a pseudo-terminal; once it has drawn, sends a key.
PtyRun run_in_pty(const std::vector<std::string>& args, bool send_key) {
    pty_child::Child child;
    pty_child::Options o;
    o.argv = {VGASHOW};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.rows = 25;
    o.env = {{"TERM", "xterm-256color"}};
    PtyRun run;
    if (!child.start(o)) return run;
    if (send_key) {
        // The picture is drawn once the colours have gone out (it takes the terminal
        // before it draws, so the key is not lost); an error asks for a key itself.
        child.wait_for([&child] {
            const std::string& out = child.output();
            return (out.find("\x1b[0m\x1b[2J") != std::string::npos && out.size() > 2000) ||
                   out.find("(press a key)") != std::string::npos;
        });
        child.type("x");
    }
    run.status = child.finish();
    run.output = child.output();
    return run;
}

TEST(VgaShowRun, ShowsThePictureAndEndsOnAKeyWithStatusZero) {
    const std::string dir = draw_pictures();
    const PtyRun run = run_in_pty({"-SUPPRESS", "-Q", "-M", "320x200x256", dir + "/p.gif"}, true);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    // It took the alternate screen and gave it back with the cursor visible.
    EXPECT_NE(run.output.find("\x1b[?1049h"), std::string::npos);
    const auto tail = run.output.substr(run.output.size() - 20);
    EXPECT_NE(tail.find("\x1b[?25h\x1b[?1049l"), std::string::npos);
}

TEST(VgaShowRun, AMissingPictureEndsNonZeroWithAMessage) {
    const PtyRun run =
        run_in_pty({"-SUPPRESS", "-Q", "-M", "320x200x256", "/nonexistent.gif"}, true);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_NE(WEXITSTATUS(run.status), 0);
    EXPECT_NE(run.output.find("cannot open /nonexistent.gif"), std::string::npos);
}

TEST(VgaShowRun, ABadCommandLineGivesUsageAndStatusTwo) {
    const PtyRun run = run_in_pty({"-Z"}, false);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
    EXPECT_NE(run.output.find("usage:"), std::string::npos);
}

} // namespace
