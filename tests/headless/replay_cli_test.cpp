// The nocturnix-replay program itself: its exit status, messages and output files.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/picture_files.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a scratch folder holding an issue folder, which TearDown removes with
// everything the program wrote there.
class ReplayCli : public ::testing::Test {
  protected:
    // Named by process id so separate test processes do not share a folder; every test of this
    // fixture reuses the name, which SetUp recreates.
    fs::path dir_ = fs::temp_directory_path() / ("replay_cli_" + std::to_string(::getpid()));
    // An issue folder whose data file is empty: the reader starts in it.
    void SetUp() override {
        fs::create_directories(dir_ / "issue");
        // The unnamed stream is opened and closed at once, leaving a zero-byte file.
        std::ofstream(dir_ / "issue" / "ZEB1.DAT");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program in dir_ with these arguments; returns its exit status.
    int run(const std::string& args) {
        // The command changes into dir_ first, so relative names in args such as c.bin land in the
        // scratch folder; args are pasted in unquoted, so each test quotes its own values, as in
        // --keys 'key a;jump 3'. out.txt and err.txt are replaced by each run.
        std::string command =
            "cd '" + dir_.string() + "' && '" NOCTURNIX_REPLAY "' " + args + " >out.txt 2>err.txt";
        int status = std::system(command.c_str());
        // A run ended by a signal reports -1, which matches none of the statuses the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reads a scratch file whole and in binary; a missing file reads as an empty string, so a
    // missing output fails the size or find check that follows.
    std::string file(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

struct BadCase {
    std::string args;
    std::string message;
};

TEST_F(ReplayCli, BadStepsAndOptionsExitWithTwo) {
    std::ofstream(dir_ / "steps.txt") << "key Enter\n\n# next\nkey F11\n";
    const BadCase cases[] = {
        {"--keys 'key a;jump 3'", "--keys:2: unknown step \"jump\""},
        {"--script steps.txt", "steps.txt:4: unknown key \"F11\""},
        {"--script missing.txt", "cannot read missing.txt"},
        {"--keys 'key a' --settle soon", "--settle: bad milliseconds \"soon\""},
        {"--keys 'key a' --colour", "unknown option --colour"},
        {"--keys 'key a' --speed fast", "output speed \"fast\""},
        {"", "give exactly one of --script FILE and --keys STEPS"},
        {"--keys 'key a' --record r.gif --fps 0", "--fps takes 1 to 50 frames a second"},
        {"--keys 'key a' --record r.gif --fps 51", "--fps takes 1 to 50 frames a second"},
        {"--keys 'key a' --loop", "--fps, --loop and --record-max go with --record"},
        {"--keys 'key a' --record-max 5", "--fps, --loop and --record-max go with --record"},
        {"--keys 'key a' --record r.gif --record-max 0", "--record-max takes 1 to 65536 MiB"},
    };
    // err.txt is overwritten by each run, so each check sees only its own case's messages.
    for (const BadCase& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_NE(file("err.txt").find(c.message), std::string::npos) << c.args << "\n"
                                                                      << file("err.txt");
    }
}

// --help gives every step a script can hold.
TEST_F(ReplayCli, HelpGivesTheSteps) {
    ASSERT_EQ(run("--help"), 0);
    const std::string help = file("out.txt");
    // The leading line feed and two spaces require each of these steps to open its own indented
    // line of the help text.
    for (const char* step :
         {"\n  key NAME", "\n  type TEXT", "\n  wait MS", "\n  move COL ROW", "\n  movepx X Y",
          "\n  press BUTTON", "release BUTTON", "\n  click COL ROW [BUTTON]",
          "\n  wheel up|down [N]", "\n  child STATUS", "ext:NN"})
        EXPECT_NE(help.find(step), std::string::npos) << step << "\n" << help;
}

TEST_F(ReplayCli, OutputsDescribeOneScreen) {
    ASSERT_EQ(run("--dir issue --keys '' --cells c.bin --text t.txt --attrs a.txt --png p.png "
                  "--state s.txt --runs r.txt"),
              0)
        << file("err.txt");
    std::string state = file("s.txt");
    // The row count comes from the state dump: mode=64 means 50 rows, any other mode 25, so the
    // size checks hold in both text modes.
    const int rows = state.find("\nmode=64\n") != std::string::npos ? 50 : 25;
    // Two bytes per cell, so 25 rows make 80 × 25 × 2 = 4000 bytes, and t.txt ends each row with
    // one line feed.
    EXPECT_EQ(file("c.bin").size(), static_cast<size_t>(80 * rows * 2));
    std::string text = file("t.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), rows);
    EXPECT_EQ(file("a.txt").size(), static_cast<size_t>(161 * rows));
    EXPECT_NE(state.find("\nexited=0\n"), std::string::npos) << state;
    EXPECT_TRUE(fs::exists(dir_ / "r.txt"));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir_ / "p.png").c_str()));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 400u);
    png_image_free(&image);
}

TEST_F(ReplayCli, FreeMemoryIsWhatADosProgramSaw) {
    // The opening picture's program fails to start: the message shows the figure.
    ASSERT_EQ(run("--dir issue --keys 'child -1;key 1;wait 500' --text t.txt"), 0)
        << file("err.txt");
    const std::string text = file("t.txt");
    const size_t at = text.find("Free Memory: ");
    ASSERT_NE(at, std::string::npos) << text;
    // The figure is parsed from just after "Free Memory: ", which is 13 characters, and must
    // reappear exactly in the Free Near Memory line.
    const unsigned long long figure = std::strtoull(text.c_str() + at + 13, nullptr, 10);
    EXPECT_LE(figure, 640ull * 1024) << "at most the conventional memory";
    EXPECT_NE(text.find("Free Near Memory: " + std::to_string(figure) + " bytes free"),
              std::string::npos)
        << text;
}

TEST_F(ReplayCli, RecordingEndsOnTheScreenThePngShowsAndIsQuietInALog) {
    // --loop must mark the GIF as looping, and its last frame must equal the PNG, both taken from
    // the screen the run ended on.
    ASSERT_EQ(run("--dir issue --keys 'key a;wait 500;move 20 10' --record r.gif --loop "
                  "--png p.png --pointer"),
              0)
        << file("err.txt");
    // Standard error is a file here: no progress line.
    EXPECT_EQ(file("err.txt"), "");
    testpic::Animation gif;
    testpic::Picture png;
    std::string error;
    ASSERT_TRUE(testpic::read_gif((dir_ / "r.gif").string(), gif, error)) << error;
    ASSERT_TRUE(testpic::read_png((dir_ / "p.png").string(), png, error)) << error;
    EXPECT_TRUE(gif.loops);
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_TRUE(gif.frames.back().picture == png);
}

} // namespace
