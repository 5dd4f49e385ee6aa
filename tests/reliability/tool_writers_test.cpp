// The tools' output files against failing file systems: a folder that cannot be made,
// a file-size limit, a signal in the middle of a write. A tool reports the cause and
// fails, the file it would have replaced stays as it was, and nothing is left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kArt = CONTENT_DIR "/ansi/05-vexkirra.ans";

struct Outcome {
    int exit_status = -1; // -1: ended by a signal
    int signal = 0;
    std::string err;
};

struct RunOptions {
    rlim_t file_size_limit = RLIM_INFINITY;
};

struct Command {
    const char* what;
    std::vector<std::string> argv;
};

// Two recordings into out.gif that take many seconds: an hour of a blinking board
// prompt at 50 frames a second, and `piece` played at 300 bits a second; `more` after.
std::vector<Command> long_recordings(const std::string& piece,
                                     const std::vector<std::string>& more) {
    std::vector<Command> commands = {
        {"nocturnix-replay",
         {NOCTURNIX_REPLAY, "--dir", ISSUE_DIR, "--keys",
          "key 1;wait 500;key Left;key Left;wait 500;key Enter;wait 3600000", "--record", "out.gif",
          "--fps", "50"}},
        {"ansiview", {ANSIVIEW, piece, "--speed", "300", "--record", "out.gif", "--fps", "50"}},
    };
    for (Command& c : commands)
        c.argv.insert(c.argv.end(), more.begin(), more.end());
    return commands;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ToolWriters : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tool-writers-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts `argv` in the scratch folder, standard input from /dev/null, standard
    // output discarded, standard error into `err`; its process id.
    pid_t start(const std::vector<std::string>& argv, const fs::path& err = "/dev/null",
                const RunOptions& options = {}) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(126);
            const rlimit limit{options.file_size_limit, options.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_DFL); // as a shell starts it, whatever this test ignores
            const int null = open("/dev/null", O_RDWR);
            const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(null, 0);
            dup2(null, 1);
            dup2(err_fd, 2);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        return pid;
    }

    // Runs `argv` as start() does, standard error kept.
    Outcome run(const std::vector<std::string>& argv, const RunOptions& options = {}) {
        const fs::path err = dir_ / ".err";
        int status = 0;
        waitpid(start(argv, err, options), &status, 0);
        Outcome r;
        if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
        r.err = read_file(err);
        fs::remove(err);
        return r;
    }

    // Waits until a program started in the scratch folder has made something there.
    void wait_for_a_new_name(size_t names_before) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (names().size() == names_before && std::chrono::steady_clock::now() < deadline)
            usleep(1000);
    }

    // Names in the scratch folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

// A folder that cannot be made is reported, not thrown.
TEST_F(ToolWriters, PictureSheetReportsAFolderItCannotMake) {
    std::ofstream(dir_ / "FILE") << "a file";
    for (const char* folder : {"FILE", "/dev/null/x"}) {
        SCOPED_TRACE(folder);
        const Outcome r = run({PICTURE_SHEET, folder});
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_NE(r.err.find(std::string("cannot make the folder ") + folder + ": Not a directory"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(read_file(dir_ / "FILE"), "a file");
}

// Under a file-size limit every writer reports the cause and fails instead of being
// ended by SIGXFSZ, and the file it would have replaced stays, with nothing beside it.
TEST_F(ToolWriters, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    const std::string issue = ISSUE_DIR;
    const std::string keys = "key 1;wait 500";
    const struct {
        const char* what;
        std::vector<std::string> argv;
        std::string out = "out";   // the file replaced, in the scratch folder
        std::string named = "out"; // as the message names it
    } cases[] = {
        {"replay --text", {NOCTURNIX_REPLAY, "--dir", issue, "--keys", keys, "--text", "out"}},
        {"replay --cells", {NOCTURNIX_REPLAY, "--dir", issue, "--keys", keys, "--cells", "out"}},
        {"replay --png", {NOCTURNIX_REPLAY, "--dir", issue, "--keys", keys, "--png", "out"}},
        {"replay --record", {NOCTURNIX_REPLAY, "--dir", issue, "--keys", keys, "--record", "out"}},
        {"issue-pack build",
         {ISSUE_PACK, "build", "--articles", CONTENT_DIR "/articles", "--ansi", CONTENT_DIR "/ansi",
          "--out", "out"}},
        {"picture-compile", {PICTURE_COMPILE, "Menu1", CONTENT_DIR "/pictures/menu1.pic", "out"}},
        {"picture-sheet", {PICTURE_SHEET, "."}, "menu1.png", "./menu1.png"},
        {"vga-art", {VGA_ART, "out", "b.gif", "c.gif"}},
        {"issue-edition epub",
         {ISSUE_EDITION, "epub", "--articles", CONTENT_DIR "/articles", "--descriptions",
          CONTENT_DIR "/descriptions.txt", "--images", EDITION_IMAGES, "--issue", ISSUE_DIR,
          "--site", EDITION_SITE, "--out", "out"}},
        {"ansiview --png", {ANSIVIEW, kArt, "--png", "out"}},
        {"ansiview --text", {ANSIVIEW, kArt, "--text", "out"}},
        {"ansiview --cells", {ANSIVIEW, kArt, "--cells", "out"}},
        {"ansiview --record", {ANSIVIEW, kArt, "--record", "out"}},
        {"ansiview --png-dir",
         {ANSIVIEW, "--png-dir", ".", kArt},
         "05-vexkirra.png",
         "./05-vexkirra.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir_ / c.out) << "old";
        // Below every output, above every message (standard error goes to a file too).
        const Outcome r = run(c.argv, {.file_size_limit = 1000});
        EXPECT_EQ(r.signal, 0) << "ended by a signal";
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_NE(r.err.find("cannot write " + c.named + ": File too large"), std::string::npos)
            << r.err;
        EXPECT_EQ(read_file(dir_ / c.out), "old");
        EXPECT_EQ(names(), std::vector<std::string>{c.out}) << "nothing left beside it";
        fs::remove(dir_ / c.out);
    }
}

// SIGTERM in the middle of a long recording: the recording so far is removed, the GIF
// that was there stays.
TEST_F(ToolWriters, ASignalDuringARecordingKeepsTheOldFile) {
    const std::string piece = dir_.string() + ".ans";
    std::ofstream(piece) << std::string(100000, 'x');
    for (const Command& c : long_recordings(piece, {})) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir_ / "out.gif") << "old";
        const pid_t pid = start(c.argv);
        // Signalled once it has started writing: a new file beside, or the old one changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (names().size() == 1 && read_file(dir_ / "out.gif") == "old" &&
               std::chrono::steady_clock::now() < deadline)
            usleep(1000);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(read_file(dir_ / "out.gif"), "old");
        EXPECT_EQ(names(), std::vector<std::string>{"out.gif"});
    }
    fs::remove(piece);
}

// A recording stops at its bound: the program says where and fails, and the GIF it
// leaves ends there, whole.
TEST_F(ToolWriters, ARecordingStopsAtItsBoundAndSaysSo) {
    const std::string piece = dir_.string() + ".ans";
    std::ofstream(piece) << "\x1b[5;33m" + std::string(20000, 'x');
    for (const Command& c : long_recordings(piece, {"--record-max", "1"})) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.argv);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_NE(r.err.find("out.gif: the recording stopped at its bound of 1 MiB (--record-max)"),
                  std::string::npos)
            << r.err;
        const std::string gif = read_file(dir_ / "out.gif");
        EXPECT_GT(gif.size(), 1u << 20);
        EXPECT_LT(gif.size(), (1u << 20) + 100'000);
        ASSERT_FALSE(gif.empty());
        EXPECT_EQ(gif.back(), ';') << "the GIF's trailer";
        fs::remove(dir_ / "out.gif");
    }
    fs::remove(piece);
}

// ansiview never writes over the file it reads, whatever name the output takes: the
// piece would be lost.
TEST_F(ToolWriters, AnsiviewRefusesAnOutputThatIsItsInput) {
    const fs::path art = dir_ / "a.ans";
    std::ofstream(art) << "\x1b[1;33mhello\r\n";
    fs::create_symlink("a.ans", dir_ / "link.ans");
    fs::create_hard_link(art, dir_ / "hard.ans");
    for (const char* output : {"--png", "--text", "--cells", "--record"}) {
        for (const char* name : {"a.ans", "link.ans", "hard.ans"}) {
            SCOPED_TRACE(std::string(output) + " " + name);
            const Outcome r = run({ANSIVIEW, "a.ans", output, name});
            EXPECT_EQ(r.exit_status, 1);
            EXPECT_NE(r.err.find(std::string(name) + " is the input file a.ans"), std::string::npos)
                << r.err;
            EXPECT_EQ(read_file(art), "\x1b[1;33mhello\r\n");
        }
    }
    // In a batch, the one file whose picture would replace it.
    fs::copy_file(art, dir_ / "b.png");
    const Outcome r = run({ANSIVIEW, "--png-dir", ".", "b.png", "a.ans"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("./b.png is the input file b.png"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir_ / "b.png"), "\x1b[1;33mhello\r\n");
    EXPECT_TRUE(fs::exists(dir_ / "a.png"));
}

// The input shortened by another program while the piece plays: ansiview has read it
// whole and plays it to its end.
TEST_F(ToolWriters, AnsiviewPlaysOnWhenItsInputShrinks) {
    const fs::path art = fs::path(dir_.string() + ".ans");
    std::string piece;
    for (int i = 0; i < 5000; ++i)
        piece += "\x1b[5;33ma line that blinks as it scrolls up the screen\r\n";
    std::ofstream(art) << piece;
    const pid_t pid = start({ANSIVIEW, art.string(), "--record", "out.gif"});
    // Once it writes, it has the piece; then the file is cut to nothing.
    wait_for_a_new_name(0);
    fs::resize_file(art, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove(art);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string gif = read_file(dir_ / "out.gif");
    ASSERT_FALSE(gif.empty());
    EXPECT_EQ(gif.back(), ';') << "the GIF's trailer";
}

// A name that carries escape sequences reaches standard error with its control
// characters shown as \xHH: a downloaded pack cannot retitle the window or clear the
// screen through a tool's message.
TEST_F(ToolWriters, NamesInMessagesHaveTheirControlCharactersMadeVisible) {
    const std::string name = "\x1b]0;owned\x07\x1b[2J\xc2\x9b"
                             "1m";
    const std::string shown = "\\x1B]0;owned\\x07\\x1B[2J\\xC2\\x9B1m";
    const struct {
        const char* tool;
        std::vector<std::string> argv;
    } cases[] = {
        {"nocturnix-replay", {NOCTURNIX_REPLAY, "--script", name, "--text", "out"}},
        {"issue-pack", {ISSUE_PACK, "list", name}},
        {"picture-sheet", {PICTURE_SHEET, "/dev/null/" + name}},
        {"picture-compile", {PICTURE_COMPILE, "Menu1", name, "out"}},
        {"vga-art", {VGA_ART, "/nonexistent/" + name, "b.gif", "c.gif"}},
        {"vgashow", {VGASHOW, name}},
        {"nocturnix", {NOCTURNIX, name}},
        {"ansiview", {ANSIVIEW, name, "--text", "out"}},
        {"ansiview --png-dir", {ANSIVIEW, "--png-dir", ".", name}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const Outcome r = run(c.argv);
        EXPECT_NE(r.exit_status, 0);
        EXPECT_NE(r.err.find(shown), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("\xc2\x9b"), std::string::npos) << r.err;
    }
}

} // namespace
