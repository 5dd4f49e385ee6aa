// The reader in a terminal that draws pictures: what it writes, read back (kitty payloads
// read, sixels decoded by sixel2png), shows the very picture nocturnix-replay --png makes of
// the same keys, at 1x and 2x: the design chooser, the main menu, an article, art at its
// prompt.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>

#include "tests/support/pty_child.h"
#include "tests/terminal/graphics_model.h"

namespace {

using namespace std::chrono_literals;

struct Stage {
    const char* name;
    const char* typed;  // what the terminal types to get there
    const char* script; // the same keys as the whole script so far, for nocturnix-replay
};

const Stage kStages[] = {
    {"design chooser", "", "wait 300"},
    {"main menu", "1", "key 1;wait 3000"},
    {"article", "\x1b[C\x1b[C\x1b[B\x1b[B\r",
     "key 1;wait 3000;key Right;key Right;key Down;key Down;key Enter;wait 3000"},
    {"art at its prompt", "\x1b\x1b[D\x1b[D\x1b[D\x1b[D\r",
     "key 1;wait 3000;key Right;key Right;key Down;key Down;key Enter;wait 3000;key Escape;"
     "wait 3000;key Left;key Left;key Left;key Left;key Enter;wait 20000"},
};

testpic::Picture replay_png(const Stage& stage) {
    const std::string path = "/tmp/pixel-reader-" + std::to_string(getpid()) + ".png";
    const std::string command = std::string(NOCTURNIX_REPLAY) + " --dir " + ISSUE_DIR +
                                " --keys '" + stage.script + "' --png " + path;
    testpic::Picture picture;
    std::string error;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(testpic::read_png(path, picture, error)) << error;
    std::remove(path.c_str());
    return picture;
}

// Where two pictures of VGA colours differ: how many pixels, and the first.
std::string differences(const testpic::Picture& seen, const testpic::Picture& want) {
    const std::vector<uint8_t> a = term_test::vga_indices(seen), b = term_test::vga_indices(want);
    size_t count = 0, first = a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (count++ == 0) first = i;
    }
    if (count == 0) return "the same VGA colours";
    return std::to_string(count) + " pixels differ, the first at (" +
           std::to_string(first % static_cast<size_t>(want.width)) + ", " +
           std::to_string(first / static_cast<size_t>(want.width)) +
           "): " + std::to_string(a[first]) + " for " + std::to_string(b[first]);
}

struct Case {
    const char* graphics;
    int cols, rows, cell_w, cell_h, scale, left, top; // the picture's scale and corner
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.graphics << " at " << c.scale << "x";
}

class PixelReader : public testing::TestWithParam<Case> {};

TEST_P(PixelReader, ShowsWhatTheReplayDrawsOfTheSameKeys) {
    std::vector<testpic::Picture> expected;
    for (const Stage& stage : kStages)
        expected.push_back(replay_png(stage));
    {
        const Case& c = GetParam();
        pty_child::Child run;
        pty_child::Options o;
        o.argv = {NOCTURNIX, ISSUE_DIR};
        o.cols = c.cols;
        o.rows = c.rows;
        o.cell_width = c.cell_w;
        o.cell_height = c.cell_h;
        o.env = {{"TERM", "xterm-256color"},
                 {"LC_ALL", "C.UTF-8"},
                 {"NOCTURNIX_GRAPHICS", c.graphics},
                 {"NOCTURNIX_OUTPUT_SPEED", "instant"}};
        o.unset_env = {"NOCTURNIX_CHARSET", "NOCTURNIX_NO_MOUSE", "NOCTURNIX_COLORS",
                       "NOCTURNIX_BLINK",   "COLORTERM",          "TMUX"};
        ASSERT_TRUE(run.start(o));
        term_test::GraphicsModel model(c.cols, c.rows, c.cell_w, c.cell_h);
        size_t fed = 0;
        std::string error;
        for (size_t s = 0; s < std::size(kStages); ++s) {
            SCOPED_TRACE(kStages[s].name);
            if (*kStages[s].typed) {
                ASSERT_TRUE(run.type(kStages[s].typed));
            }
            const testpic::Picture want = term_test::scale_picture(expected[s], c.scale);
            const std::vector<uint8_t> want_colours = term_test::vga_indices(want);
            // Read back only once the output rests a moment: decoding every frame as it comes
            // would slow the reader down (the prompt's pulse rests 100 ms between steps).
            size_t seen_size = 0;
            auto changed_at = std::chrono::steady_clock::now();
            const bool shown = run.wait_for([&] {
                const auto now = std::chrono::steady_clock::now();
                if (run.output().size() != seen_size) {
                    seen_size = run.output().size();
                    changed_at = now;
                    return false;
                }
                if (now - changed_at < 50ms) return false;
                if (!model.feed(run.output().substr(fed), error)) {
                    error += " in: " + run.output().substr(fed, 200);
                    return true;
                }
                fed = run.output().size();
                const testpic::Picture seen = model.crop(c.left, c.top, want.width, want.height);
                // Sixel colours come back through percentages: compared as VGA colours.
                return std::string(c.graphics) == "kitty"
                           ? seen == want
                           : term_test::vga_indices(seen) == want_colours;
            });
            ASSERT_TRUE(error.empty()) << error;
            ASSERT_TRUE(shown) << "the picture never matched nocturnix-replay --png: "
                               << differences(model.crop(c.left, c.top, want.width, want.height),
                                              want);
        }
        // However it ends, the images placed are deleted with the terminal given back.
        run.signal(SIGTERM);
        EXPECT_NE(run.finish(), -1);
        ASSERT_TRUE(model.feed(run.output().substr(fed), error)) << error;
        EXPECT_EQ(model.kitty_images(), 0u);
        EXPECT_TRUE(run.output().ends_with("\x1b[?1049l")) << "the text screen given back";
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, PixelReader,
                         testing::Values(Case{"kitty", 80, 25, 10, 20, 1, 80, 50},
                                         // on a cell's corner, the last row free
                                         Case{"sixel", 80, 25, 10, 20, 1, 80, 40},
                                         Case{"kitty", 160, 50, 9, 18, 2, 80, 50},
                                         Case{"sixel", 160, 50, 9, 18, 2, 72, 36}),
                         [](const testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.graphics) + "_" +
                                    std::to_string(param.param.scale) + "x";
                         });

} // namespace
