// The pictures in the README never drift from the reader: every one made again from
// its script into a temporary folder equals the committed one, pixel for pixel and
// frame for frame (the files' bytes may differ with the encoders).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "tests/support/picture_files.h"

namespace {

namespace fs = std::filesystem;

// Appended to each failure that means the committed pictures no longer match.
const char kHowToFix[] = "\nthe reader no longer looks like docs/pictures: make them again with\n"
                         "  cmake --build build --target screenshots\nlook at them and commit them";

// Only the folder's top-level names, without paths.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

class DocsPictures : public ::testing::Test {
  protected:
    // The process id keeps parallel runs apart, and TearDown removes whatever the script made.
    fs::path made_ = fs::temp_directory_path() / ("docs_pictures_" + std::to_string(getpid()));
    void TearDown() override { fs::remove_all(made_); }
};

TEST_F(DocsPictures, MadeAgainTheyEqualTheCommittedOnes) {
    // Runs the screenshots script in CMake's script mode, with the replay program, the issue, the
    // scripts and the output folder given as definitions.
    const std::string command = std::string("'") + CMAKE_PROGRAM + "' -DREPLAY='" + REPLAY +
                                "' -DISSUE='" ISSUE_DIR "' -DSCRIPTS='" SCRIPTS_DIR "' -DOUT='" +
                                made_.string() + "' -P '" SCREENSHOTS_CMAKE "'";
    const int status = std::system(command.c_str());
    // With no pictures made, nothing below can be compared.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    const std::set<std::string> made = names_in(made_);
    ASSERT_FALSE(made.empty());
    // Both folders must hold the same set of names.
    EXPECT_EQ(names_in(COMMITTED_DIR), made) << kHowToFix;
    for (const std::string& name : made) {
        const fs::path committed = fs::path(COMMITTED_DIR) / name;
        // A missing committed file already fails the set comparison above.
        if (!fs::exists(committed)) continue; // reported above
        std::string error;
        if (name.ends_with(".png")) {
            testpic::Picture now, then;
            ASSERT_TRUE(testpic::read_png((made_ / name).string(), now, error)) << error;
            ASSERT_TRUE(testpic::read_png(committed.string(), then, error)) << error;
            // PNGs are compared decoded, so different encoder bytes still match.
            EXPECT_TRUE(now == then) << name << kHowToFix;
        } else {
            ASSERT_TRUE(name.ends_with(".gif")) << name;
            testpic::Animation now, then;
            ASSERT_TRUE(testpic::read_gif((made_ / name).string(), now, error, false)) << error;
            ASSERT_TRUE(testpic::read_gif(committed.string(), then, error, false)) << error;
            EXPECT_EQ(now.loops, then.loops) << name;
            // The first frame that differs, if any, in picture or in time.
            size_t same = 0;
            // Counts the leading frames that agree in both hash and delay, in hundredths of a
            // second.
            while (same < now.frames.size() && same < then.frames.size() &&
                   now.frames[same].hash == then.frames[same].hash &&
                   now.frames[same].delay_cs == then.frames[same].delay_cs)
                ++same;
            // All frames match only if the count reaches both lengths. Otherwise same is the index
            // of the first frame that differs, or the shorter length.
            EXPECT_TRUE(same == now.frames.size() && same == then.frames.size())
                << name << ": frame " << same << " differs (" << now.frames.size()
                << " frames now, " << then.frames.size() << " committed)" << kHowToFix;
        }
    }
}

} // namespace
