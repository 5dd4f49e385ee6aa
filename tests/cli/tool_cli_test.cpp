// Each program of the project, run as a person would: -h and --help print the usage
// on standard output, --version the version, a bad option the usage on standard
// error with exit status 2, and none of them does the program's work.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One program under test: the name it prints in usage and version text, and the path it is run
// from.
struct Tool {
    const char* name;
    const char* path;
};

// The list comes from the CLI_TOOLS macro given at build time.
const Tool kTools[] = {CLI_TOOLS};

// status stays -1 unless the program exited normally.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class ToolCli : public ::testing::Test {
  protected:
    // The process id in the name keeps parallel test processes apart.
    fs::path dir_ = fs::temp_directory_path() / ("tool_cli_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program in an empty folder, with no terminal on its standard streams.
    Outcome run(const Tool& tool, const std::string& args) {
        // The program's standard output and error go to files inside the folder, and its standard
        // input reads /dev/null.
        std::string command = "cd '" + dir_.string() + "' && '" + tool.path + "' " + args +
                              " </dev/null >out.txt 2>err.txt";
        int status = std::system(command.c_str());
        Outcome r;
        // A program killed by a signal counts as status -1.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read(dir_ / "out.txt");
        r.err = read(dir_ / "err.txt");
        // The capture files are removed so expect_untouched sees only what the program left.
        fs::remove(dir_ / "out.txt");
        fs::remove(dir_ / "err.txt");
        return r;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The folder holds nothing the program made.
    void expect_untouched(const Tool& tool, const std::string& args) {
        // Any entry at all is a failure, since run removes its own files.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
            ADD_FAILURE() << tool.name << " " << args << " left " << entry.path().filename();
    }
};

TEST_F(ToolCli, HelpGoesToStandardOutput) {
    for (const Tool& tool : kTools) {
        const std::string usage = std::string("usage: ") + tool.name;
        // "A B C --help" checks that help still wins when it comes after operands, which are then
        // not treated as files.
        for (const char* args : {"--help", "-h", "A B C --help"}) {
            Outcome r = run(tool, args);
            EXPECT_EQ(r.status, 0) << tool.name << " " << args << "\n" << r.err;
            // rfind(usage, 0) == 0 means the output starts with the usage line.
            EXPECT_EQ(r.out.rfind(usage, 0), 0u) << tool.name << " " << args << "\n" << r.out;
            EXPECT_EQ(r.err, "") << tool.name << " " << args;
            expect_untouched(tool, args);
        }
    }
}

TEST_F(ToolCli, VersionIsTheProjectVersion) {
    for (const Tool& tool : kTools) {
        Outcome r = run(tool, "--version");
        EXPECT_EQ(r.status, 0) << tool.name;
        EXPECT_EQ(r.out, std::string(tool.name) + " (nocturnix) " NOCTURNIX_VERSION "\n");
        EXPECT_EQ(r.err, "") << tool.name;
    }
}

TEST_F(ToolCli, BadOptionGivesUsageOnStandardErrorAndTwo) {
    for (const Tool& tool : kTools) {
        for (const char* args : {"--no-such-option", "-Z"}) {
            Outcome r = run(tool, args);
            EXPECT_EQ(r.status, 2) << tool.name << " " << args;
            EXPECT_EQ(r.out, "") << tool.name << " " << args;
            // The message must name the program followed by ": ", echo the bad option, and include
            // the usage.
            EXPECT_NE(r.err.find(std::string(tool.name) + ": "), std::string::npos)
                << tool.name << " " << args << "\n"
                << r.err;
            EXPECT_NE(r.err.find(args), std::string::npos) << tool.name << "\n" << r.err;
            EXPECT_NE(r.err.find(std::string("usage: ") + tool.name), std::string::npos)
                << tool.name << " " << args << "\n"
                << r.err;
            expect_untouched(tool, args);
        }
    }
}

} // namespace
