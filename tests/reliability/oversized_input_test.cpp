// The tools on endless, enormous and folder inputs: each refuses with a message naming
// the cause and a failure status, never running out of memory or running on nothing.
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

TEST(OversizedInput, EveryToolRefusesWithAReason) {
    char tmpl[] = "/tmp/oversized-input-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path sparse = dir / "sparse";
    std::ofstream(sparse).close();
    // resize_file gives the file a length of 1 TB without writing any blocks, so it costs no disk
    // space, and a tool that read the whole file before checking its size would run out of memory.
    fs::resize_file(sparse, uintmax_t{1} << 40); // 1 TB of nothing on disk
    const fs::path folder = dir / "folder";
    fs::create_directory(folder);
    const std::string out = (dir / "out").string();

    // Each command is before + " " + input + after; status is the tool's expected exit status, and
    // limit is the text its message must contain for an input that is not a folder.
    const struct {
        const char* tool;
        std::string before, after; // the command line around the input
        int status;
        const char* limit;
    } tools[] = {
        {"ansiview", ANSIVIEW, " --text " + out, 1, "larger than 16 MiB"},
        {"issue-pack list", std::string(ISSUE_PACK) + " list", "", 1, "larger than 16 MiB"},
        {"nocturnix-replay --script", std::string(NOCTURNIX_REPLAY) + " --script", " --text " + out,
         2, "larger than 1 MiB"},
        {"picture-compile", std::string(PICTURE_COMPILE) + " Menu1", " " + out, 1,
         "larger than 1 MiB"},
    };
    const struct {
        const char* what;
        std::string path;
        // Selects the expected message: "is a folder" instead of the tool's size limit.
        bool folder;
    } inputs[] = {
        {"endless input", "/dev/zero", false},
        {"a sparse file of 1 TB", sparse.string(), false},
        {"a folder", folder.string(), true},
    };
    for (const auto& tool : tools) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(std::string(tool.tool) + " on " + input.what);
            // For example: ANSIVIEW /dev/zero --text DIR/out >DIR/stdout 2>DIR/err. The >
            // redirections truncate both files, so each run sees only its own output.
            const std::string command = tool.before + " " + input.path + tool.after + " >" +
                                        (dir / "stdout").string() + " 2>" + (dir / "err").string();
            // std::system returns a wait status, so a tool ended by a signal fails the assertion
            // below instead of reporting an exit code.
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << status;
            EXPECT_EQ(WEXITSTATUS(status), tool.status);
            std::ifstream err(dir / "err");
            std::ostringstream message;
            message << err.rdbuf();
            EXPECT_NE(message.str().find(input.folder ? "is a folder" : tool.limit),
                      std::string::npos)
                << message.str();
            // The tool must have refused before printing anything to standard output.
            EXPECT_EQ(fs::file_size(dir / "stdout"), 0u) << "no table, no output";
        }
    }
    fs::remove_all(dir);
}

} // namespace
