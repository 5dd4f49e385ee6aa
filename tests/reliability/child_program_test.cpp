// The reader and its picture programs in a pseudo-terminal: what a program leaves set is
// reset and the screen repainted once with what the reader shows next; the programs
// inherit no file of the reader's.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/reliability/reader_pty.h"
#include "tests/terminal/terminal_model.h"

namespace {

using pty_child::Child;

int count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// The opening picture runs between the design chooser and the main menu. Its program
// lists the files it inherited, then leaves insert mode, a scroll region and origin
// mode set, as a careless program does.
TEST(ChildProgram, ItsModesAreResetAndTheMenuIsPaintedOnce) {
    const std::string dir = reader_pty::issue_folder(
        std::string(400000, '\xFA'), "ls -l /proc/$$/fd > inherited.txt\n"
                                     "printf '\\033[4h\\033[5;10r\\033[?6h<child done>'\n");
    Child s;
    const pty_child::Options o = reader_pty::options(dir);
    ASSERT_TRUE(s.start(o));
    ASSERT_TRUE(s.read_until("Greyscale Rhapsody")) << "the design chooser never showed";
    s.type("1");
    ASSERT_TRUE(s.read_until("<child done>"));
    const size_t back = s.output().find("<child done>") + 12;
    ASSERT_TRUE(s.read_until("Credits", back)) << "the main menu never showed";
    const std::string after = s.output().substr(back, s.output().find("Credits", back) - back);

    const size_t reset = after.find(reader_pty::kChildReset);
    ASSERT_NE(reset, std::string::npos) << "the modes were not reset";
    EXPECT_LT(reset, after.find("\x1b[2J")) << "reset before the repaint";
    EXPECT_EQ(count(after, "\x1b[2J"), 1) << "one full repaint";
    EXPECT_EQ(after.find("Greyscale Rhapsody"), std::string::npos)
        << "the design chooser from before the picture was painted again";

    std::ifstream listing(dir + "/inherited.txt");
    std::ostringstream inherited;
    inherited << listing.rdbuf();
    EXPECT_NE(inherited.str().find("0 ->"), std::string::npos) << "no listing";
    EXPECT_EQ(inherited.str().find("ZEB1.DAT"), std::string::npos) << inherited.str();

    s.signal(SIGTERM);
    int status = 0;
    ASSERT_TRUE(s.wait_end(&status));
    EXPECT_TRUE(s.termios_unchanged());
}

std::string model_row(const term_test::TerminalModel& model, int y) {
    std::string row;
    for (int x = 0; x < 80; ++x)
        row += static_cast<char>(model.at(x, y).cp);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Both picture programs take the alternate screen and leave it, as the real one does, and
// so show the shell's screen again while the reader still runs. What the shell showed
// before the reader started is there after it ends, and the farewell stands below the
// command that started it.
TEST(ChildProgram, TheShellsScreenComesBackWithTheFarewellBelowTheCommand) {
    const std::string dir = reader_pty::issue_folder(
        std::string(400000, '\xFA'), "printf '\\033[?1049h\\033[2J<picture>\\033[?1049l'\n");
    term_test::TerminalModel model(80, 50);
    std::string shell;
    for (int line = 1; line <= 12; ++line)
        shell += std::to_string(line) + "\r\n";
    shell += "$ nocturnix\r\n";
    model.feed(shell);

    Child s;
    ASSERT_TRUE(s.start(reader_pty::options(dir)));
    ASSERT_TRUE(s.read_until("Midnight Circuit")) << "the design chooser never showed";
    s.type("1");
    ASSERT_TRUE(s.read_until("Credits")) << "the main menu never showed";
    const size_t menu = s.output().size();
    s.type("\x1b");
    ASSERT_TRUE(s.read_until("Press a key to quit!", menu));
    s.type("x");
    int status = 0;
    ASSERT_TRUE(s.wait_end(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(count(s.output(), "<picture>"), 2) << "both pictures ran";

    model.feed(s.output());
    EXPECT_FALSE(model.on_alternate_screen());
    for (int line = 1; line <= 12; ++line)
        EXPECT_EQ(model_row(model, line - 1), std::to_string(line));
    EXPECT_EQ(model_row(model, 12), "$ nocturnix");
    EXPECT_EQ(model_row(model, 13).rfind("Thanks for reading NOCTURNIX #5", 0), 0u)
        << model_row(model, 13);
    EXPECT_EQ(model.cursor_x(), 0);
    EXPECT_GT(model.cursor_y(), 13) << "the shell's prompt comes below the farewell";
}

// Processes that still run (a zombie has ended) and are `program` or in its process
// group.
int live_processes(pid_t program) {
    int live = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        // "pid (name) state parent group ..."
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        long parent = 0, group = 0;
        rest >> state >> parent >> group;
        const bool ours = std::atol(entry->d_name) == program || group == program;
        if (ours && state != 'Z') ++live;
    }
    closedir(proc);
    return live;
}

// A signal to the reader while a picture program runs: the program (a script and what
// it runs) gets it too and ends, then the terminal is given back as it was (raw mode
// the program set included), and the reader ends by the signal.
TEST(ChildProgram, ASignalToTheReaderEndsTheProgramFirst) {
    const std::string dir =
        reader_pty::issue_folder(std::string(400000, '\xFA'), "echo $$ > program.pid\n"
                                                              "stty raw -echo\n"
                                                              "printf '<program running>'\n"
                                                              "sleep 30\n");
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        Child s;
        const pty_child::Options o = reader_pty::options(dir);
        ASSERT_TRUE(s.start(o));
        ASSERT_TRUE(s.read_until("Midnight Circuit")) << "the design chooser never showed";
        s.type("1");
        ASSERT_TRUE(s.read_until("<program running>"));
        pid_t program = 0;
        std::ifstream(dir + "/program.pid") >> program;
        ASSERT_GT(program, 0);
        s.signal(sig);
        int status = 0;
        ASSERT_TRUE(s.wait_end(&status)) << "the reader did not end";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(s.termios_unchanged()) << "the shell would get the terminal in raw mode";
        // A signal may take a moment to land.
        EXPECT_TRUE(pty_child::eventually([program] { return live_processes(program) == 0; }))
            << "the picture program goes on without the reader: " << live_processes(program)
            << " processes";
    }
}

} // namespace
