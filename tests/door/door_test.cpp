// The SSH door on OpenSSH's own sshd and ssh client, on loopback: a whole session as a
// visitor plays it, the character set a visitor gets, what the door refuses, and a
// dropped connection that leaves no process behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "tests/support/door_server.h"
#include "tests/support/pty_child.h"
#include "tests/terminal/terminal_model.h"

namespace {

using namespace std::chrono_literals;
using door_server::Door;

// The settings are filled in field order. The map is extra environment for the door script: the
// build's DOOR_MEMORY_MIB. The shared door and each DoorScript test's own door are built from the
// same settings.
Door::Settings settings() {
    return {DOOR_SCRIPT,
            NOCTURNIX,
            ISSUE_DIR,
            BUILD_DIR "/door-test",
            {{"DOOR_MEMORY_MIB", DOOR_MEMORY_MIB}}};
}

// One door for the suite: sshd starts once, and stops even when a test fails.
class DoorTest : public ::testing::Test {
  protected:
    // A failed start is not asserted here. Its log is kept in start_error so that every test's
    // SetUp fails with it, while TearDownTestSuite still deletes the door.
    static void SetUpTestSuite() {
        shared_door = new Door(settings());
        std::string log;
        if (!shared_door->start(&log)) start_error = new std::string(log);
    }
    // Deleting the door is what stops its sshd. Both pointers go back to null, so a later
    // SetUpTestSuite starts as the first one did.
    static void TearDownTestSuite() {
        delete shared_door;
        shared_door = nullptr;
        delete start_error;
        start_error = nullptr;
    }
    // No test can pass without a listening door, so each one stops here and shows the start log.
    void SetUp() override {
        ASSERT_EQ(start_error, nullptr) << "the door did not start:\n" << *start_error;
    }

    // ssh in an 80x50 pseudo-terminal; `lang` sent as LANG unless null.
    pty_child::Options visitor(const char* lang, std::vector<std::string> options = {"-t"},
                               const std::string& command = "") const {
        pty_child::Options o;
        o.env = {{"TERM", "xterm-256color"}};
        // The locale variables of the process running the test are removed, so the only locale
        // that can reach the door is the LANG given here. With lang null, the client sends none.
        o.unset_env = {"LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"};
        if (lang) {
            o.env["LANG"] = lang;
            // The SendEnv pair goes in front of the caller's options, so the default call gives
            // {"-o", "SendEnv=LANG", "-t"}.
            options.insert(options.begin(), {"-o", "SendEnv=LANG"});
        }
        o.argv = shared_door->ssh(options, command);
        return o;
    }

    // The readers and picture programs below the door's sshd, each with its start
    // time (a process id used again later is another process).
    static std::map<pid_t, std::string> readers_and_pictures() {
        std::map<pid_t, std::string> found;
        // Every process below the sshd listener is checked. A process counts if its executable is
        // the reader, or if its executable starts with the issue folder followed by a slash (rfind
        // at position 0 is a prefix test).
        for (const pid_t pid : door_server::descendants(shared_door->listener())) {
            const std::string exe = door_server::executable(pid);
            if (exe == NOCTURNIX || exe.rfind(ISSUE_DIR "/", 0) == 0)
                found[pid] = door_server::start_time(pid);
        }
        return found;
    }

    static bool any_alive(const std::map<pid_t, std::string>& processes) {
        // A pid counts as alive only while it still reports the start time recorded for it. A
        // process that has gone, or a pid reused by another process, reports something else.
        for (const auto& [pid, started] : processes)
            if (door_server::start_time(pid) == started) return true;
        return false;
    }

    static Door* shared_door;
    static std::string* start_error;
};

Door* DoorTest::shared_door = nullptr;
std::string* DoorTest::start_error = nullptr;

// A row of the terminal's screen as UTF-8.
std::string row(const term_test::TerminalModel& model, int y) {
    std::string text;
    // Always 80 columns, the width the visitor's pseudo-terminal is given.
    for (int x = 0; x < 80; ++x) {
        const char32_t c = model.at(x, y).cp;
        // Code points are encoded as UTF-8 of one, two or three bytes. For example, U+2550 ═
        // becomes 0xE2 0x95 0x90: 0x2550>>12 = 2, (0x2550>>6)&0x3F = 0x15, and 0x2550&0x3F = 0x10.
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The screen the terminal shows after `output`, as rows of text.
std::string screen(const std::string& output) {
    // A fresh 80x50 model replays all output from the start, so the result is the final screen and
    // not the last chunk received.
    term_test::TerminalModel model(80, 50);
    model.feed(output);
    std::string text;
    for (int y = 0; y < 50; ++y)
        text += row(model, y) + "\n";
    return text;
}

TEST_F(DoorTest, StartsWithItsKeysPrivateAndListensOnLoopbackOnly) {
    for (const char* key : {"host_ed25519_key", "visitor_key"}) {
        struct stat st {};
        ASSERT_EQ(stat((shared_door->dir() + "/" + key).c_str(), &st), 0) << key;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << key;
    }
    // Listening sockets (state 0A) on the door's port: 127.0.0.1 and nothing else.
    char port[8];
    // /proc/net/tcp gives the local port as four uppercase hex digits after a colon, so port 2222
    // becomes ":08AE".
    snprintf(port, sizeof port, ":%04X", shared_door->port());
    std::vector<std::string> listening;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream lines(door_server::read_file(table));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            // The fields are the slot, the local address:port, the remote address:port and the
            // state. An entry in the tcp6 table on the same port would also be collected and would
            // break the equality below.
            fields >> slot >> local >> remote >> state;
            if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == port)
                listening.push_back(local);
        }
    }
    EXPECT_EQ(listening, std::vector<std::string>{std::string("0100007F") + port});

    std::string log;
    // The script is run again with the shared door still up, and it must fail and say why.
    EXPECT_NE(shared_door->run("start", &log), 0) << "a second start must be refused";
    EXPECT_NE(log.find("already running"), std::string::npos) << log;
}

TEST_F(DoorTest, AVisitorReadsAndLeaves) {
    pty_child::Child ssh;
    ASSERT_TRUE(ssh.start(visitor("C.UTF-8")));
    ASSERT_TRUE(ssh.read_until("Midnight Circuit")) << "no design chooser:\n" << ssh.output();
    std::string shown = screen(ssh.output());
    EXPECT_NE(shown.find("(1)  Midnight Circuit - Vexkirra [UMBRA]   (1)"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("■══"), std::string::npos) << "the frame in Unicode:\n" << shown;

    // Each read_until below searches only the output after mark. Without it, text already on the
    // screen (such as "Credits" on the menu) would match at once.
    size_t mark = ssh.output().size();
    ssh.type("1");
    ASSERT_TRUE(ssh.read_until("Poems2", mark)) << "no main menu";
    // After the awaited word appears, the rest of the screen is given time to arrive before it is
    // modelled.
    ssh.drain(300ms);
    shown = screen(ssh.output());
    for (const char* section : {"Credits", "Logos", "Poems1", "Poems2"})
        EXPECT_NE(shown.find(section), std::string::npos) << section << "\n" << shown;

    mark = ssh.output().size();
    // \x1b[C is the cursor-right key and \r is Enter.
    ssh.type("\x1b[C\x1b[C\r"); // Poems1, its first poem
    ASSERT_TRUE(ssh.read_until("Read:", mark)) << "no article";
    ssh.drain(300ms);
    shown = screen(ssh.output());
    EXPECT_NE(shown.find("Title : Static Lullaby"), std::string::npos) << shown;

    mark = ssh.output().size();
    // The first Escape leaves the article and returns to the menu. The second, below, leaves the
    // menu.
    ssh.type("\x1b");
    ASSERT_TRUE(ssh.read_until("Credits", mark)) << "the article did not end";
    ssh.drain(300ms);
    // Leaving shows a VGA picture through the picture program, then the closing screen.
    mark = ssh.output().size();
    ssh.type("\x1b");
    // The test waits until two processes, the reader and the picture program, are below sshd,
    // draining output meanwhile so the client does not block.
    ASSERT_TRUE(pty_child::eventually([&] {
        ssh.drain(50ms);
        return readers_and_pictures().size() == 2;
    })) << "no picture program";
    ssh.drain(500ms);
    // The key ends the picture. The closing screen's prompt is searched for from the mark taken
    // before leaving.
    ssh.type("x");
    ASSERT_TRUE(ssh.read_until("Press a key to quit!", mark)) << "no closing screen";
    ssh.type("x");
    int status = 0;
    // The client exits with status 0 only when the reader ends and sshd closes the session.
    ASSERT_TRUE(ssh.wait_end(&status)) << "ssh did not end with the reader";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(ssh.output().find("Thanks for reading NOCTURNIX #5", mark), std::string::npos);
    // Once the session has ended, neither the reader nor the picture program may remain, within
    // five seconds.
    EXPECT_TRUE(pty_child::eventually([] { return readers_and_pictures().empty(); }, 5000ms));
}

TEST_F(DoorTest, TheVisitorGetsTheCharacterSetTheyCanShow) {
    enum class Expect { kUtf8, kAscii, kCp437 };
    const struct {
        const char* what;
        const char* lang; // sent as LANG; null: nothing sent
        const char* command;
        Expect expect;
    } cases[] = {
        {"a client that sends no locale gets the door's UTF-8", nullptr, "", Expect::kUtf8},
        {"a UTF-8 locale", "en_GB.UTF-8", "", Expect::kUtf8},
        {"the C locale gets the ASCII stand-ins", "C", "", Expect::kAscii},
        {"the word wins over the locale", "C", "utf8", Expect::kUtf8},
        {"a board terminal asks for code page 437", nullptr, "cp437", Expect::kCp437},
        {"ascii asked for", "C.UTF-8", "ascii", Expect::kAscii},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child::Child ssh;
        ASSERT_TRUE(ssh.start(visitor(c.lang, {"-t"}, c.command)));
        ASSERT_TRUE(ssh.read_until("Midnight Circuit")) << ssh.output();
        ssh.drain(200ms);
        const std::string& out = ssh.output();
        // The two frame checks are distinct: the UTF-8 ═ is the bytes E2 95 90, which never
        // include the byte 0xCD.
        const bool utf8_frame = out.find("═") != std::string::npos;
        const bool cp437_frame = out.find('\xCD') != std::string::npos;
        // ASCII means no byte at all with its top bit set, so any UTF-8 sequence or any code page
        // 437 byte fails it.
        const bool high_bytes =
            std::any_of(out.begin(), out.end(), [](char b) { return (b & 0x80) != 0; });
        switch (c.expect) {
        case Expect::kUtf8: EXPECT_TRUE(utf8_frame); break;
        case Expect::kAscii: EXPECT_FALSE(high_bytes); break;
        case Expect::kCp437: EXPECT_TRUE(cp437_frame && !utf8_frame); break;
        }
        // The chooser is left waiting for a key, so the client is ended by signal before the next
        // case.
        ssh.signal(SIGTERM);
        ssh.finish();
    }
}

TEST_F(DoorTest, RefusesEveryOtherCommandAndServesPlainTextWithoutATerminal) {
    // The cases are: a shell, a command chained with a shell, a known word with an extra argument,
    // and a path. Each one must end the session with exit status 2 and list the accepted words.
    for (const char* command : {"sh", "id; sh -i", "cp437 x", "../nocturnix"}) {
        SCOPED_TRACE(command);
        pty_child::Child ssh;
        ASSERT_TRUE(ssh.start(visitor("C.UTF-8", {"-t"}, command)));
        int status = 0;
        ASSERT_TRUE(ssh.wait_end(&status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_NE(ssh.output().find("Ask for nothing, or for one of: utf8 ascii cp437 plain"),
                  std::string::npos)
            << ssh.output();
    }
    // No terminal asked for: the plain reader, its commands over the connection.
    pty_child::Child ssh;
    // -T asks for no pseudo-terminal, which is what selects the plain reader.
    ASSERT_TRUE(ssh.start(visitor("C.UTF-8", {"-T"})));
    ASSERT_TRUE(ssh.read_until("the plain reader")) << ssh.output();
    ASSERT_TRUE(ssh.read_until("Sections:"));
    // The plain reader's commands arrive as lines, so q goes with a newline.
    ssh.type("q\n");
    int status = 0;
    ASSERT_TRUE(ssh.wait_end(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DoorTest, ADroppedConnectionLeavesNoProcess) {
    pty_child::Child ssh;
    ASSERT_TRUE(ssh.start(visitor("C.UTF-8")));
    ASSERT_TRUE(ssh.read_until("Midnight Circuit"));
    size_t mark = ssh.output().size();
    ssh.type("1");
    ASSERT_TRUE(ssh.read_until("Poems2", mark));
    ssh.drain(300ms);
    // \x1b[A is the cursor-up key.
    ssh.type("\x1b[C\x1b[A\r"); // Logos, its last item: the VGA picture
    // The reader and its picture program, both under the caps of the door.
    std::map<pid_t, std::string> session;
    ASSERT_TRUE(pty_child::eventually([&] {
        ssh.drain(50ms);
        session = readers_and_pictures();
        return session.size() == 2;
    })) << "expected the reader and its picture program";
    // Each reader is one process: the session's sshd runs it, no shell stays between.
    for (const auto& [pid, started] : session) {
        // Only the reader's parent is checked. The picture program is the reader's child, not
        // sshd's.
        if (door_server::executable(pid) != NOCTURNIX) continue;
        const std::string parent = door_server::executable(door_server::parent_of(pid));
        EXPECT_NE(parent.find("sshd"), std::string::npos) << "the reader's parent: " << parent;
    }

    // SIGKILL gives the client no chance to close the channel, so sshd sees only the connection
    // drop.
    kill(ssh.pid(), SIGKILL);
    EXPECT_TRUE(pty_child::eventually([&] { return !any_alive(session); }, 5000ms))
        << "left behind: " << readers_and_pictures().size();
}

// Stopping the door (make door-stop) ends the readers still in, not only the listener.
TEST(DoorScript, StopHangsUpTheReadersStillIn) {
    // This test uses its own door, because stopping it would also end the shared one.
    Door door(settings());
    std::string log;
    ASSERT_TRUE(door.start(&log)) << log;
    const pid_t listener = door.listener();
    pty_child::Child ssh;
    pty_child::Options o;
    o.env = {{"TERM", "xterm-256color"}};
    o.argv = door.ssh({"-t"});
    ASSERT_TRUE(ssh.start(o));
    ASSERT_TRUE(ssh.read_until("Midnight Circuit")) << ssh.output();
    std::vector<pid_t> readers;
    // Exactly one reader must be running before the stop, so that the check afterwards is about
    // that session.
    for (const pid_t pid : door_server::descendants(listener))
        if (door_server::executable(pid) == NOCTURNIX) readers.push_back(pid);
    ASSERT_EQ(readers.size(), 1u);
    const std::string started = door_server::start_time(readers[0]);

    // The door's stop command must end the listener and also the session still reading.
    EXPECT_EQ(door.run("stop", &log), 0) << log;
    // An empty start time means the listener's pid no longer names a process.
    EXPECT_EQ(door_server::start_time(listener), "") << "sshd still listens";
    EXPECT_TRUE(pty_child::eventually(
        [&] { return door_server::start_time(readers[0]) != started; }, 5000ms))
        << "the reader outlived the door";
    int status = 0;
    // The client must end on its own once the reader is gone.
    EXPECT_TRUE(ssh.wait_end(&status, 5000ms)) << "the client was not hung up";
}

// What the door refuses to start with, before sshd runs.
TEST(DoorScript, RefusesBadSettings) {
    const struct {
        std::map<std::string, std::string> env;
        const char* says;
    } cases[] = {
        {{{"DOOR_CHARSET", "latin1"}}, "DOOR_CHARSET is utf8, ascii or cp437"},
        {{{"DOOR_ISSUE", BUILD_DIR "/no issue"}}, "may hold only letters"},
        {{{"DOOR_ISSUE", BUILD_DIR}}, "no issue in"},
        {{{"DOOR_MEMORY_MIB", "64M"}}, "is not a number"},
        {{{"DOOR_READER", BUILD_DIR "/nothing"}}, "no reader at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // A fresh door for each case, so that one refusal cannot leave state for the next.
        Door door(settings());
        std::string log;
        EXPECT_EQ(door.run("start", &log, c.env), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        // A listener of 0 means no sshd was ever recorded: the script refused before starting it.
        EXPECT_EQ(door.listener(), 0) << "sshd started anyway";
    }
}

} // namespace
