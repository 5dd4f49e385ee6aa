// Running a program file by its exact name, and the free-memory figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/runner.h"

namespace fs = std::filesystem;

namespace {

class RunnerTest : public testing::Test {
  protected:
    fs::path old_cwd_, dir_;

    void SetUp() override {
        dos::attach_host(nullptr);
        dos::reset_machine();
        old_cwd_ = fs::current_path();
        char name[] = "/tmp/runner-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        fs::current_path(dir_);
        // The helper under a data-file name, as the picture programs are shipped.
        fs::copy_file(ARGV_DUMP, dir_ / "ZEB3.DAT");
        setenv("ARGV_DUMP_FILE", (dir_ / "argv.txt").c_str(), 1);
        unsetenv("ARGV_DUMP_EXIT");
        unsetenv("ARGV_DUMP_SIGNAL");
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
        unsetenv("ARGV_DUMP_FILE");
    }
    // Lines the helper wrote: its working directory, then argv.
    std::vector<std::string> dump() {
        std::ifstream in(dir_ / "argv.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void write_file(const std::string& name, const std::string& text, fs::perms perms) {
        std::ofstream(dir_ / name) << text;
        fs::permissions(dir_ / name, perms);
    }
};

TEST_F(RunnerTest, RunsTheFileByItsExactNameWithExactlyThisArgv) {
    const std::vector<std::vector<std::string>> argvs = {
        {"ZEB3.DAT", "-SUPPRESS", "-Q", "-M", "320x200x256", "ZEB5.DAT"},
        {"ZEB3.DAT", "two words", "$HOME", "*", "a;b", ""}, // no shell sees these
        {"another name"},
    };
    for (const auto& argv : argvs) {
        SCOPED_TRACE(argv.size());
        fs::remove(dir_ / "argv.txt");
        EXPECT_EQ(dos::run_program("ZEB3.DAT", argv), 0);
        std::vector<std::string> expected = {dir_.string()};
        expected.insert(expected.end(), argv.begin(), argv.end());
        EXPECT_EQ(dump(), expected);
    }
}

TEST_F(RunnerTest, ExitStatusIsPassedThrough) {
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"3", 3}, {"255", 255}};
    for (const auto& [status, expected] : cases) {
        setenv("ARGV_DUMP_EXIT", status, 1);
        EXPECT_EQ(dos::run_program("ZEB3.DAT", {"ZEB3.DAT"}), expected) << status;
    }
    unsetenv("ARGV_DUMP_EXIT");
    setenv("ARGV_DUMP_SIGNAL", "15", 1);
    EXPECT_EQ(dos::run_program("ZEB3.DAT", {"ZEB3.DAT"}), 128 + 15);
}

TEST_F(RunnerTest, FilesThatCannotStartGiveMinusOne) {
    write_file("plain.txt", "not a program\n", fs::perms::owner_read | fs::perms::owner_write);
    write_file("text.exe", "echo hello\nexit 0\n", fs::perms::owner_all);
    write_file("garbage.exe",
               std::string("\x7f"
                           "ELF\x01\x02\x03 broken",
                           14),
               fs::perms::owner_all);
    fs::create_directory(dir_ / "folder");
    const char* names[] = {
        "ZEB2.DAT",    // missing
        "plain.txt",   // not executable
        "text.exe",    // executable bit but no program: never handed to a shell
        "garbage.exe", // not loadable
        "folder",      // a directory
        "sh",          // found only along PATH: no search is made
        "",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dos::run_program(name, {name}), -1);
    }
    EXPECT_FALSE(fs::exists(dir_ / "argv.txt"));
}

// A host that records the child programs it is asked to run.
struct RecordingHost : dos::Host {
    std::vector<std::pair<std::string, std::vector<std::string>>> runs;
    int64_t now_ms() override { return 0; }
    void poll(bool) override {}
    void idle() override {}
    void sleep_ms(int) override {}
    int run_child(const std::string& file, const std::vector<std::string>& argv) override {
        runs.emplace_back(file, argv);
        return 42;
    }
};

TEST_F(RunnerTest, SpawnWaitGoesThroughTheHostWhenOneIsAttached) {
    RecordingHost h;
    dos::attach_host(&h);
    EXPECT_EQ(dos::spawn_wait("ZEB2.DAT", {"ZEB2.DAT", "ZEB4.DAT"}), 42);
    dos::attach_host(nullptr);
    ASSERT_EQ(h.runs.size(), 1u);
    EXPECT_EQ(h.runs[0].first, "ZEB2.DAT");
    EXPECT_EQ(h.runs[0].second, (std::vector<std::string>{"ZEB2.DAT", "ZEB4.DAT"}));
    // Without a host the program really runs.
    setenv("ARGV_DUMP_EXIT", "9", 1);
    EXPECT_EQ(dos::spawn_wait("ZEB3.DAT", {"ZEB3.DAT", "x"}), 9);
    EXPECT_EQ(dump().back(), "x");
    EXPECT_EQ(dos::spawn_wait("ZEB2.DAT", {"ZEB2.DAT"}), -1);
}

TEST(FreeMemoryTest, AvailableMemoryIsWhatProcMeminfoCallsAvailable) {
    std::ifstream in("/proc/meminfo");
    unsigned long long kib = 0;
    for (std::string line; std::getline(in, line);)
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kib) == 1) break;
    if (kib == 0) GTEST_SKIP() << "no MemAvailable here";
    unsigned long long expected = std::min(kib * 1024, 0xFFFFFFFFull);
    // Memory moves while we look: allow a few megabytes either way.
    long long diff =
        static_cast<long long>(dos::available_memory()) - static_cast<long long>(expected);
    EXPECT_LT(std::llabs(diff), 64ll << 20);
    EXPECT_GT(dos::available_memory(), 0u);
}

TEST(FreeMemoryTest, IsConventionalMemoryLessTheProgramImage) {
    // Zeroed data belongs to the image as much as code does.
    static char zeroed[96 * 1024];
    const uint64_t image = dos::program_image_size();
    EXPECT_GE(image, sizeof zeroed);
    constexpr uint64_t kConventional = 640 * 1024;
    // Never the 2^32 - 1 of a machine with more than 4 GB.
    EXPECT_LE(dos::free_memory(), kConventional - std::min(image, kConventional));
    zeroed[0] = 1;
}

} // namespace
