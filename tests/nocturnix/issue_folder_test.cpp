// Where the reader and the headless runner find the issue, and what they say when
// there is none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/pty_child.h"
#include "tools/issue_folder/issue_folder.h"

namespace {

namespace fs = std::filesystem;

class IssueFolderTest : public ::testing::Test {
  protected:
    fs::path root_ = fs::temp_directory_path() / ("issue_folder_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(root_); }
    void TearDown() override { fs::remove_all(root_); }

    // A folder below root_ holding these files.
    std::string folder(const std::string& name, std::initializer_list<const char*> files = {}) {
        fs::create_directories(root_ / name);
        for (const char* file : files)
            std::ofstream(root_ / name / file) << "x";
        return (root_ / name).string();
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

constexpr char kInstalled[] = "../share/nocturnix/issue";
constexpr char kHow[] = "nocturnix DIR";

TEST_F(IssueFolderTest, TheRuleInOrder) {
    const std::string here = folder("here", {"ZEB1.DAT"});
    const std::string empty = folder("empty");
    const std::string build_bin = folder("build/bin");
    const std::string build_issue = folder("build/issue", {"ZEB1.DAT", "ZEB2.DAT"});
    const std::string prefix_bin = folder("prefix/bin");
    const std::string installed = folder("prefix/share/nocturnix/issue", {"ZEB1.DAT"});
    const std::string damaged = folder("damaged", {"ZEB2.DAT", "ZEB3.DAT"});
    const std::string lonely_bin = folder("lonely/bin");

    struct Case {
        const char* name;
        std::string given, current, program_dir, found;
    };
    const Case cases[] = {
        {"the current folder holds ZEB1.DAT", "", here, build_bin, here},
        {"else the build's issue beside the program", "", empty, build_bin, build_issue},
        {"else the installed issue", "", empty, prefix_bin, installed},
        {"a folder given wins", damaged, here, build_bin, damaged},
        {"a given folder with files missing is still the issue", damaged, empty, "", damaged},
        {"without ZEB1.DAT the current folder is not chosen", "", damaged, build_bin, build_issue},
    };
    for (const Case& c : cases) {
        const IssueFolder found =
            find_issue_folder(c.given, c.current, c.program_dir, kInstalled, kHow);
        EXPECT_EQ(found.error, "") << c.name;
        EXPECT_EQ(fs::path(found.path).lexically_normal(), fs::path(c.found).lexically_normal())
            << c.name;
    }

    // Nothing anywhere: one line that names every place looked at.
    IssueFolder none = find_issue_folder("", empty, lonely_bin, kInstalled, kHow);
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(none.error.find('\n'), std::string::npos);
    for (const std::string& place : {empty, (root_ / "lonely/issue").string(),
                                     (root_ / "lonely/share/nocturnix/issue").string()})
        EXPECT_NE(none.error.find(place), std::string::npos) << none.error << "\n" << place;

    // A given folder that is missing, or holds no issue file, is refused.
    none = find_issue_folder(root_ / "nowhere", here, build_bin, kInstalled, kHow);
    EXPECT_NE(none.error.find((root_ / "nowhere").string()), std::string::npos) << none.error;
    none = find_issue_folder(empty, here, build_bin, kInstalled, kHow);
    EXPECT_NE(none.error.find(empty), std::string::npos) << none.error;
    EXPECT_EQ(none.path, "");
}

// The reader and the headless runner, each copied where no issue lies beside it and
// started in an empty folder, or given a folder that is not there.
TEST_F(IssueFolderTest, WithNoIssueAnywhereTheProgramsSaySoAndLeaveTheScreenAlone) {
    struct Program {
        const char* name;
        const char* path;
        std::string args;        // what it needs besides the folder
        std::string give_dir;    // how it is given a folder
        std::string how_to_give; // the end of its message
    };
    const Program programs[] = {
        {"nocturnix", NOCTURNIX, "", "", "nocturnix DIR"},
        {"nocturnix-replay", REPLAY, "--keys 'key 1' --state state.txt", "--dir ",
         "nocturnix-replay --dir DIR"},
    };
    const std::string bin = folder("alone/bin");
    const std::string work = folder("work");
    for (const Program& program : programs) {
        const std::string copy = bin + "/" + program.name;
        fs::copy_file(program.path, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_all);
        const std::string nowhere = (root_ / "nowhere").string();
        for (const std::string& dir : {std::string(""), program.give_dir + "'" + nowhere + "'"}) {
            const std::string what = std::string(program.name) + " " + dir;
            const std::string command = "cd '" + work + "' && '" + copy + "' " + program.args +
                                        " " + dir + " </dev/null >'" + root_.string() +
                                        "/out' 2>'" + root_.string() + "/err'";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status)) << what;
            EXPECT_EQ(WEXITSTATUS(status), 1) << what;
            EXPECT_EQ(read(root_ / "out"), "") << what;
            EXPECT_FALSE(fs::exists(fs::path(work) / "state.txt")) << what << ": it ran";
            const std::string err = read(root_ / "err");
            EXPECT_EQ(err.rfind(std::string(program.name) + ": ", 0), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            if (dir.empty()) {
                EXPECT_NE(err.find(work), std::string::npos) << err;
                EXPECT_NE(err.find((root_ / "alone/issue").string()), std::string::npos) << err;
                EXPECT_NE(err.find(program.how_to_give), std::string::npos) << err;
            } else {
                EXPECT_NE(err.find(nowhere), std::string::npos) << err;
            }
        }
    }
}

// From the project root, the natural first try, the built reader reads the issue the
// build made: it runs in that folder, and Escape in the design chooser ends it.
TEST(IssueFolderRun, FromTheProjectRootTheReaderReadsTheBuiltIssue) {
    pty_child::Child run;
    pty_child::Options o;
    o.argv = {NOCTURNIX};
    o.dir = SOURCE_DIR;
    o.env = {{"TERM", "xterm-256color"}, {"NOCTURNIX_NO_MOUSE", "1"}};
    ASSERT_TRUE(run.start(o));
    // The chooser is up once the screen was taken and a screenful drawn.
    run.wait_for([&run] {
        return run.output().find("\x1b[?1049h") != std::string::npos && run.output().size() > 4000;
    });
    std::error_code error;
    const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(run.pid()) + "/cwd", error);
    EXPECT_EQ(cwd, fs::canonical(ISSUE_DIR)) << error.message() << "\n" << run.output();

    ASSERT_TRUE(run.type("\x1b"));
    const int status = run.finish();
    ASSERT_TRUE(WIFEXITED(status)) << run.output();
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Started elsewhere, the built headless runner plays its script in the built issue too.
TEST_F(IssueFolderTest, FromAnotherFolderTheRunnerReadsTheBuiltIssue) {
    const std::string work = folder("work");
    const std::string command = "cd '" + work + "' && '" REPLAY "' --keys 'key 1;wait 500' " +
                                "--state state.txt 2>'" + root_.string() + "/err'";
    ASSERT_EQ(std::system(command.c_str()), 0) << read(root_ / "err");
    const std::string state = read(fs::path(work) / "state.txt");
    EXPECT_NE(state.find("\ndfp=open\n"), std::string::npos) << state;
}

} // namespace

// `make install`: the programs, the issue and the man pages under a prefix, and the
// installed reader finds the installed issue from anywhere.
TEST_F(IssueFolderTest, TheInstalledReaderFindsTheInstalledIssue) {
    const fs::path prefix = root_ / "prefix";
    const std::string install = "'" CMAKE_COMMAND "' --install '" BINARY_DIR "' --prefix '" +
                                prefix.string() + "' >'" + root_.string() + "/log' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << read(root_ / "log");
    for (const char* file :
         {"bin/nocturnix", "bin/ansiview", "bin/nocturnix-replay", "share/man/man1/nocturnix.1",
          "share/man/man1/ansiview.1", "share/man/man1/nocturnix-replay.1",
          "share/nocturnix/issue/ZEB1.DAT", "share/nocturnix/issue/ZEB6.DAT"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    for (const char* program : {"ZEB2.DAT", "ZEB3.DAT"})
        EXPECT_NE(fs::status(prefix / "share/nocturnix/issue" / program).permissions() &
                      fs::perms::others_exec,
                  fs::perms::none)
            << program;

    // Without a terminal it stops after finding the issue, so its complaint tells.
    const std::string work = folder("work");
    const std::string run = "cd '" + work + "' && '" + (prefix / "bin/nocturnix").string() +
                            "' </dev/null >/dev/null 2>'" + root_.string() + "/err'";
    std::system(run.c_str());
    const std::string err = read(root_ / "err");
    EXPECT_NE(err.find("run me in a terminal"), std::string::npos) << err;

    // The installed runner plays its script in the installed issue.
    const std::string replay =
        "cd '" + work + "' && '" + (prefix / "bin/nocturnix-replay").string() +
        "' --keys 'key 1;wait 500' --state state.txt 2>'" + root_.string() + "/err'";
    ASSERT_EQ(std::system(replay.c_str()), 0) << read(root_ / "err");
    const std::string state = read(fs::path(work) / "state.txt");
    EXPECT_NE(state.find("\ndfp=open\n"), std::string::npos) << state;
}
