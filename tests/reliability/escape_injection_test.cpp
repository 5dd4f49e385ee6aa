// Nothing in the issue's files reaches the person's terminal as bytes. An article and
// two ANSI art records full of every byte value and of sequences that a terminal would
// act on (window titles, clipboard writes, device strings, status and attribute
// queries, C1 controls, key reassignment, modes) are played through the real reader in
// a pseudo-terminal; everything it writes must be the terminal host's own vocabulary
// of sequences and the UTF-8 glyphs of code page 437.
#include <gtest/gtest.h>

#include <string>

#include "program/catalogue.h"
#include "tests/reliability/reader_pty.h"

namespace {

using namespace std::chrono_literals;

using pty_child::Child;

const char* const kHostile[] = {
    "\x1b]0;INJECTED TITLE\x07",             // window title, BEL-terminated
    "\x1b]2;title\x1b\\",                    // window title, ST-terminated
    "\x1b]52;c;cm0gLXJmIH4=\x07",            // clipboard write
    "\x1b]8;;http://x/\x07link\x1b]8;;\x07", // hyperlink
    "\x1b]11;?\x07",                         // colour query
    "\x1bP+q544e\x1b\\",                     // DCS: termcap query
    "\x1bPq#0;2;0;0;0#0~~\x1b\\",            // DCS: sixel
    "\x1b_apc\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\",
    "\x1b[5n\x1b[6n\x1b[c\x1b[>c\x1b[=c\x1b[21t\x1b[8;100;200t", // reports and window ops
    "\2336n\23331m\2350;c1 title\x07\x90q\x9c", // C1 controls (octal 233 and 235: 0x9B, 0x9D)
    "\x1b[0;68;\"echo owned\";13p\x1b[\"A\";\"B\"p\x1b[65;66p",  // key reassignment
    "\x1b[?1049l\x1b[?1000l\x1b[?25h\x1b[?2004h\x1b[4h\x1b[20h", // modes
    "\x1b\x63\x1b#8\x1b(0\x1b%G\x1b[3J\x1b[!p\x1b[?3h",          // reset (ESC c), charsets
};

std::string all_bytes_but(const std::string& excluded) {
    std::string s;
    for (int b = 0; b < 256; ++b)
        if (excluded.find(static_cast<char>(b)) == std::string::npos) s += static_cast<char>(b);
    return s;
}

// The data file: Credits item 1 an article, items 3 and 4 ANSI art (80x25).
std::string hostile_data() {
    std::string hostile;
    for (const char* h : kHostile)
        hostile += h;
    const std::string markers("\xFA\xFF", 2);
    std::string article = "\x1b]0;T\x07\x9b"
                          "6n\xFA\x1b[c\x9d"
                          "x\x07\xFA"
                          "ARTICLE-MARK\r\n";
    const std::string text_bytes = all_bytes_but(markers + "\r\n");
    for (size_t i = 0; i < text_bytes.size(); i += 60)
        article += text_bytes.substr(i, 60) + "\r\n";
    for (const char* h : kHostile)
        article += std::string(h) + "\r\n";
    article += "\xFA";
    const std::string art = all_bytes_but(markers) + hostile + "\x1b[0m\r\nEND-OF-ART\xFA";
    const std::string second = hostile + "SECOND-ART\xFF"
                                         "never played\xFA";

    std::string data(400000, '\xFA');
    for (const auto& [item, record] :
         {std::pair{1, article}, std::pair{3, art}, std::pair{4, second}})
        data.replace(static_cast<size_t>(TextOff[item - 1]) + 1, record.size(), record);
    return data;
}

TEST(EscapeInjection, NoByteOfTheIssueReachesTheTerminalRaw) {
    const pty_child::Options o = reader_pty::options(reader_pty::issue_folder(hostile_data()));
    Child s;
    ASSERT_TRUE(s.start(o));
    ASSERT_TRUE(s.read_until("Midnight Circuit"));
    s.type("1");
    ASSERT_TRUE(s.read_until("Credits"));
    size_t mark = s.output().size();
    s.type("\r"); // the article
    ASSERT_TRUE(s.read_until("ARTICLE-MARK", mark));
    s.type("\x1b[6~\x1b[6~\x1b[6~"); // page through it
    s.drain(300ms);
    mark = s.output().size();
    s.type("\x1b");
    ASSERT_TRUE(s.read_until("Credits", mark));
    mark = s.output().size();
    s.type("\x1b[B\x1b[B\r"); // the art of item 3
    ASSERT_TRUE(s.read_until("END-OF-ART", mark));
    ASSERT_TRUE(s.read_until("PRESS A KEY", mark));
    mark = s.output().size();
    s.type("x");
    ASSERT_TRUE(s.read_until("Credits", mark));
    mark = s.output().size();
    s.type("\x1b[B\r"); // item 4, ended by 0xFF
    ASSERT_TRUE(s.read_until("SECOND-ART", mark));
    ASSERT_TRUE(s.read_until("PRESS A KEY", mark));
    mark = s.output().size();
    s.type("x");
    ASSERT_TRUE(s.read_until("Credits", mark));
    s.drain(100ms);
    s.type("\x1b");
    ASSERT_TRUE(s.read_until("Press a key to quit!"));
    s.type("x");
    int status = 0;
    ASSERT_TRUE(s.wait_end(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_EQ(s.output().find("never played"), std::string::npos);
    // The article viewer shows a file's escape byte and bell as the glyphs they are.
    EXPECT_NE(s.output().find("\u2190]0;INJECTED TITLE\u2022"), std::string::npos);
    int queries = 0;
    EXPECT_EQ(reader_pty::first_foreign_piece(s.output(), &queries), "")
        << "foreign bytes in the output";
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(s.termios_unchanged());
}

// The check itself must see a raw sequence: run it on output with one smuggled in.
TEST(EscapeInjection, TheCheckFindsARawSequence) {
    int queries = 0;
    EXPECT_EQ(reader_pty::first_foreign_piece("\x1b[0mabc\x1b[2;3H\xe2\x96\x88", &queries), "");
    for (const char* raw : {"\x1b]0;x\x07", "\x1b[6n", "\x9b", "\x1bP", "\x1b[?1049l\x1b[5n"}) {
        EXPECT_NE(reader_pty::first_foreign_piece(std::string("ok") + raw, &queries), "") << raw;
    }
}

} // namespace
