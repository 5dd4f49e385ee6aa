// A tool's output file, written whole or not at all: what it replaces and how, and what
// is left after a failing writer, a file-size limit, a full disk and an end signal.
// The limits, the disk and the signal are tried in a child process, which they end
// or change.
#include "tools/output/output_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_plain(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Runs `body` in a child process; its wait status.
int in_child(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/output-file-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(OutputFileTest, ReplacesWhatTheTargetNames) {
    const auto rw_r_r = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read;
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make; // makes OUT
        const char* written;                       // where the bytes land
        fs::perms perms;
    } cases[] = {
        {"a new name: the umask's permissions", [](const fs::path&) {}, "OUT", rw_r_r},
        {"a file: its permissions stay",
         [](const fs::path& p) {
             write_plain(p, "old");
             chmod(p.c_str(), 0640);
         },
         "OUT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
        {"a link to a file: written through",
         [this](const fs::path& p) {
             write_plain(dir_ / "real.png", "old");
             chmod((dir_ / "real.png").c_str(), 0600);
             fs::create_symlink("real.png", p);
         },
         "real.png", fs::perms::owner_read | fs::perms::owner_write},
        {"a link to nothing: made where it points",
         [](const fs::path& p) { fs::create_symlink("real.png", p); }, "real.png", rw_r_r},
    };
    const mode_t mask = umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = dir_ / "OUT";
        c.make(out);
        std::string error;
        ASSERT_TRUE(tool_output::write_file(out.string(), "new bytes", &error)) << error;
        EXPECT_EQ(read_file(dir_ / c.written), "new bytes");
        EXPECT_EQ(fs::status(dir_ / c.written).permissions(), c.perms);
        std::vector<std::string> expected{"OUT"};
        if (std::string(c.written) != "OUT") {
            EXPECT_TRUE(fs::is_symlink(out));
            expected.push_back(c.written);
        }
        EXPECT_EQ(names_in(dir_), expected) << "no temporary file is left";
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::remove(entry.path());
    }
    umask(mask);
}

TEST_F(OutputFileTest, AFolderIsRefusedAndADeviceWrittenDirectly) {
    fs::create_directory(dir_ / "folder");
    std::string error;
    EXPECT_FALSE(tool_output::write_file((dir_ / "folder").string(), "x", &error));
    EXPECT_NE(error.find("folder: is a folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));

    ASSERT_TRUE(tool_output::write_file("/dev/null", "x", &error)) << error;
    // /dev/stdout names the open standard output: written there, never replaced.
    write_plain(dir_ / "log", "kept\n");
    const int status = in_child([this] {
        const int fd = open((dir_ / "log").c_str(), O_WRONLY | O_APPEND);
        dup2(fd, 1);
        std::string why;
        if (!tool_output::write_file("/dev/stdout", "appended\n", &why)) _exit(1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir_ / "log"), "kept\nappended\n");
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"folder", "log"}));
}

// A file its owner made read-only is not replaced behind its back, though the folder
// would let a new file take its name.
TEST_F(OutputFileTest, AFileThatMayNotBeWrittenStays) {
    const fs::path file = dir_ / "kept.txt";
    write_plain(file, "old");
    chmod(file.c_str(), 0444);
    chmod(dir_.c_str(), 0777);
    const int status = in_child([&] {
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(77); // as nobody
        std::string error;
        if (tool_output::write_file(file.string(), "new", &error)) _exit(1);
        _exit(error == "cannot write " + file.string() + ": Permission denied" ? 0 : 2);
    });
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no other user to be here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(file), "old");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"kept.txt"});
}

// A writer that fails leaves the target as it was and no new file; its message names
// the target.
TEST_F(OutputFileTest, AFailedWriterLeavesTheTarget) {
    write_plain(dir_ / "out.png", "old");
    std::string error;
    const auto half = [](std::FILE* out, std::string* why) {
        std::fputs("half a picture", out);
        *why = "cannot draw 0 rows";
        return false;
    };
    EXPECT_FALSE(tool_output::write_file((dir_ / "out.png").string(), half, &error));
    EXPECT_EQ(error, "cannot write " + (dir_ / "out.png").string() + ": cannot draw 0 rows");
    EXPECT_EQ(read_file(dir_ / "out.png"), "old");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"out.png"});
}

// Past a file-size limit the write fails with its cause instead of SIGXFSZ ending the
// program, and nothing is left beside the old file.
TEST_F(OutputFileTest, AFileSizeLimitIsAnErrorWithItsCause) {
    write_plain(dir_ / "out.gif", "old");
    const fs::path report = dir_ / "report";
    const int status = in_child([&] {
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool written =
            tool_output::write_file((dir_ / "out.gif").string(), std::string(100000, 'x'), &error);
        write_plain(report, written ? "written" : error);
        _exit(written ? 1 : 0);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(read_file(report),
              "cannot write " + (dir_ / "out.gif").string() + ": File too large");
    EXPECT_EQ(read_file(dir_ / "out.gif"), "old");
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"out.gif", "report"}));
}

// An end signal in the middle of writing removes the new file; the old one stays.
TEST_F(OutputFileTest, AnEndSignalRemovesTheNewFile) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        write_plain(dir_ / "out.gif", "old");
        const int status = in_child([&] {
            tool_output::OutputFile out;
            std::string error;
            if (!out.open((dir_ / "out.gif").string(), &error)) _exit(1);
            std::fputs(std::string(200000, 'x').c_str(), out.stream());
            raise(sig);
            _exit(2); // not reached: the signal ends the program
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(read_file(dir_ / "out.gif"), "old");
        EXPECT_EQ(names_in(dir_), std::vector<std::string>{"out.gif"});
    }
}

// A full disk: a small tmpfs of our own, where mounting is allowed.
TEST_F(OutputFileTest, AFullDiskIsAnErrorWithItsCause) {
    const fs::path report = dir_ / "report";
    const int status = in_child([&] {
        if (geteuid() != 0 && unshare(CLONE_NEWUSER) != 0) _exit(77);
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(77);
        write_plain(dir_ / "out.png", "old");
        std::string error;
        const bool written =
            tool_output::write_file((dir_ / "out.png").string(), std::string(1 << 20, 'x'), &error);
        std::string found = written ? "written" : error;
        found += "|" + read_file(dir_ / "out.png");
        for (const std::string& name : names_in(dir_))
            found += "|" + name;
        umount(dir_.c_str()); // the report goes to the folder underneath
        write_plain(report, found);
    });
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(read_file(report), "cannot write " + (dir_ / "out.png").string() +
                                     ": No space left on device|old|out.png");
}

} // namespace
