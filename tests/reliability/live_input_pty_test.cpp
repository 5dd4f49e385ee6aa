// The real reader in a pseudo-terminal, with input as a terminal really sends it: a
// click's press and release in one read (a quick click, any click over SSH).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program/catalogue.h"
#include "tests/reliability/reader_pty.h"
#include "tests/terminal/terminal_model.h"

namespace {

using namespace std::chrono_literals;

using pty_child::Child;

// Poems1 item 1 (Item number 13): an article of 100 numbered lines.
const std::string& folder() {
    static const std::string kDir = [] {
        std::string data(400000, '\xFA');
        std::string record = "Counted\xFA"
                             "Tester\xFA";
        for (int i = 1; i <= 100; ++i)
            record += "line " + std::to_string(i) + "\r\n";
        record += "\xFA";
        data.replace(static_cast<size_t>(TextOff[12]) + 1, record.size(), record);
        return reader_pty::issue_folder(data);
    }();
    return kDir;
}

TEST(LiveInput, ACoalescedClickOnDownScrolls) {
    Child s;
    const pty_child::Options o = reader_pty::options(folder());
    ASSERT_TRUE(s.start(o));
    ASSERT_TRUE(s.read_until("Midnight Circuit")) << "the design chooser never showed";
    s.type("1");
    ASSERT_TRUE(s.read_until("Credits")) << "the main menu never showed";
    size_t mark = s.output().size();
    s.type("\x1b[C");
    ASSERT_TRUE(s.read_until("By Tidewhisper", mark)) << "the Logos box never opened";
    mark = s.output().size();
    s.type("\x1b[C");
    ASSERT_TRUE(s.read_until("Static Lullaby", mark)) << "the Poems1 box never opened";
    s.type("\r");
    ASSERT_TRUE(s.read_until("line 17")) << "the article never opened";
    s.drain(200ms);
    // DOWN is at column 56, row 23 of the 80x25 viewer, centred in 50 rows: row 35.
    const std::string click = "\x1b[<0;56;35M\x1b[<0;56;35m";
    ASSERT_TRUE(s.type(click + click + click));
    // The viewer's first text row (row 5, terminal row 17) shows line 4, and stays so.
    auto first_row = [&s] {
        term_test::TerminalModel model(80, 50);
        model.feed(s.output().substr(s.output().rfind("\x1b[?1049h")));
        std::string row;
        for (int x = 0; x < 7; ++x)
            row += static_cast<char>(model.at(x, 16).cp);
        return row;
    };
    s.wait_for([&] { return first_row() == "line 4 "; });
    s.drain(500ms);
    EXPECT_EQ(first_row(), "line 4 ") << "three clicks, three lines";
    s.signal(SIGTERM);
    int status = 0;
    EXPECT_TRUE(s.wait_end(&status));
}

// Resident memory of a process, in KiB.
long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A board plays, reading no pointer, while the mouse clicks on: 4 MB of clicks cost
// the reader no memory to speak of (the driver keeps state, not a history).
TEST(LiveInput, ClicksWhileABoardPlaysDoNotPileUp) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: resident memory "
                    "measures the sanitizer, not the reader";
#endif
    Child s;
    pty_child::Options o = reader_pty::options(folder());
    o.env["NOCTURNIX_OUTPUT_SPEED"] = "1200"; // the piece plays for a minute
    ASSERT_TRUE(s.start(o));
    ASSERT_TRUE(s.read_until("Midnight Circuit")) << "the design chooser never showed";
    s.type("1");
    ASSERT_TRUE(s.read_until("Credits")) << "the main menu never showed";
    s.type("\x1b[C");
    ASSERT_TRUE(s.read_until("By Vexkirra")) << "the Logos box never opened";
    s.drain(200ms);
    s.type("\r"); // its first logo, an ANSI piece
    s.drain(500ms);
    const long before = resident_kib(s.pid());
    ASSERT_GT(before, 0);
    std::string clicks;
    for (int i = 0; clicks.size() < 4000000; ++i) {
        const std::string at = std::to_string(10 + i % 50) + ";" + std::to_string(10 + i % 20);
        clicks += "\x1b[<0;" + at + "M\x1b[<0;" + at + "m\x1b[<35;" + at + "M";
    }
    ASSERT_TRUE(s.type(clicks)) << "the reader stopped taking input";
    s.drain(500ms);
    const long after = resident_kib(s.pid());
    EXPECT_LT(after - before, 2048) << before << " KiB before the clicks, " << after << " after";
    s.signal(SIGTERM);
    int status = 0;
    EXPECT_TRUE(s.wait_end(&status));
}

// The pointer (an inverted cell) appears only once the terminal has reported the mouse.
TEST(LiveScreen, NoPointerCellBeforeTheFirstMouseReport) {
    Child s;
    const pty_child::Options o = reader_pty::options(folder());
    ASSERT_TRUE(s.start(o));
    ASSERT_TRUE(s.read_until("Midnight Circuit"));
    s.type("1");
    ASSERT_TRUE(s.read_until("Credits"));
    s.drain(500ms);
    auto screen = [&s] {
        term_test::TerminalModel model(80, 50);
        model.feed(s.output().substr(s.output().rfind("\x1b[?1049h")));
        return model;
    };
    // The driver's pointer starts on column 2, row 3 of the main menu.
    const term_test::ModelCell before = screen().at(1, 2);
    const term_test::ModelCell target = screen().at(59, 39);
    ASSERT_TRUE(s.type("\x1b[<35;60;40M")); // the mouse moves: now it is reported
    s.wait_for([&] {
        const term_test::ModelCell now = screen().at(59, 39);
        return now.fg != target.fg || now.bg != target.bg;
    });
    const term_test::TerminalModel after = screen();
    EXPECT_EQ(after.at(1, 2).fg, before.fg) << "no inverted cell stood there";
    EXPECT_EQ(after.at(1, 2).bg, before.bg);
    EXPECT_TRUE(after.at(59, 39).fg != target.fg || after.at(59, 39).bg != target.bg)
        << "the pointer shows where the mouse is";
    s.signal(SIGTERM);
    int status = 0;
    EXPECT_TRUE(s.wait_end(&status));
}

// With the picture programs missing, the error path runs before the closing screen:
// its 80x25 screen still stands centred in a 50-row terminal.
TEST(LiveScreen, TheClosingScreenIsCentredAfterTheErrorPath) {
    const std::string dir = reader_pty::issue_folder(std::string(400000, '\xFA'));
    std::filesystem::remove(dir + "/ZEB2.DAT");
    std::filesystem::remove(dir + "/ZEB3.DAT");
    Child s;
    const pty_child::Options o = reader_pty::options(dir);
    ASSERT_TRUE(s.start(o));
    ASSERT_TRUE(s.read_until("Midnight Circuit"));
    s.type("1");
    ASSERT_TRUE(s.read_until("does not exist")) << "the opening picture's error";
    s.type("x");
    ASSERT_TRUE(s.read_until("Credits"));
    s.drain(300ms);
    const size_t menu = s.output().size();
    s.type("\x1b");
    ASSERT_TRUE(s.read_until("does not exist", menu)) << "the closing picture's error";
    s.drain(300ms);
    s.type("x");
    ASSERT_TRUE(s.read_until("quit!", menu));
    s.drain(500ms);
    term_test::TerminalModel model(80, 50);
    model.feed(s.output().substr(s.output().rfind("\x1b[?1049h")));
    // Row 25 of the closing screen is terminal row 37 (1-based) when centred.
    std::string row;
    for (int x = 31; x < 51; ++x)
        row += static_cast<char>(model.at(x, 36).cp);
    EXPECT_EQ(row, "Press a key to quit!");
    s.type("x");
    int status = 0;
    EXPECT_TRUE(s.wait_end(&status));
}

} // namespace
