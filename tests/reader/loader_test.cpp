// The article loader: every record rule, on small fixture files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/init.h"
#include "program/state.h"
#include "platform/machine.h"
#include "reader/article.h"

namespace {

constexpr int kFirstPoem = 13; // its stored offset is 0: the record starts at byte 1

// Copies one buffer row and strips its trailing spaces. On an all-blank row, find_last_not_of
// returns npos, and npos + 1 wraps to 0, giving "".
std::string row(int r) {
    std::string s(state.Buffer[r], kBufferCols);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Keeps all kFieldLen bytes, so a comparison also checks the space padding after the text.
std::string field(const char (&f)[kFieldLen]) {
    return std::string(f, kFieldLen);
}

// Expects s to be no longer than kFieldLen.
std::string padded(const std::string& s) {
    return s + std::string(kFieldLen - s.size(), ' ');
}

class LoaderTest : public testing::Test {
  protected:
    void SetUp() override {
        dos::reset_machine();
        reset_state();
    }
    // Nulling the pointer after closing it lets the loop in RecordRules call TearDown and then
    // have the fixture call it again without closing twice.
    void TearDown() override {
        if (state.dfp) std::fclose(state.dfp);
        state.dfp = nullptr;
    }
    // Loads `record` as the first poem's record (one byte in front of it).
    int16_t load(const std::string& record) {
        // One zero byte goes in front because the first poem's stored offset is 0, so its record
        // begins at byte 1. Rewinding leaves positioning to ReadInArticle.
        state.dfp = std::tmpfile();
        std::fputc('\0', state.dfp);
        std::fwrite(record.data(), 1, record.size(), state.dfp);
        std::rewind(state.dfp);
        state.article = kFirstPoem;
        return ReadInArticle();
    }
};

struct RecordCase {
    const char* name;
    std::string record;
    std::string title, author;
    // This is the loader's reported count, and the listed rows may lie beyond it, as in the
    // unterminated-last-line case.
    int lastline;
    std::vector<std::pair<int, std::string>> rows; // rows that must hold this text
};

std::string repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

std::string lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST_F(LoaderTest, RecordRules) {
    const RecordCase cases[] = {
        {"plain",
         "AB\xFA"
         "DE\xFA"
         "x\r\ny\r\n\xFA",
         "AB",
         "DE",
         2,
         {{0, "x"}, {1, "y"}}},
        {"three markers only", "\xFA\xFA\xFA", "", "", 1, {{0, ""}}},
        {"one line without a line end",
         "T\xFA"
         "A\xFA" +
             repeat('q', 50) + "\xFA",
         "T",
         "A",
         1,
         {{0, repeat('q', 50)}}},
        {"unterminated last line lies beyond lastline",
         "T\xFA"
         "A\xFA"
         "a\r\nb\r\nc\xFA",
         "T",
         "A",
         2,
         {{0, "a"}, {1, "b"}, {2, "c"}}},
        {"80 characters fill one row",
         "T\xFA"
         "A\xFA" +
             repeat('e', 80) + "\r\n\xFA",
         "T",
         "A",
         1,
         {{0, repeat('e', 80)}}},
        {"81 characters fill a row and leave the next blank",
         "T\xFA"
         "A\xFA" +
             repeat('f', 81) + "\r\nz\r\n\xFA",
         "T",
         "A",
         3,
         {{0, repeat('f', 81)}, {1, ""}, {2, "z"}}},
        {"100 characters take two rows",
         "T\xFA"
         "A\xFA" +
             repeat('g', 100) + "\r\n\xFA",
         "T",
         "A",
         2,
         {{0, repeat('g', 81)}, {1, repeat('g', 19)}}},
        {"tab at column 0",
         "T\xFA"
         "A\xFA"
         "\tx\r\n\xFA",
         "T",
         "A",
         1,
         {{0, "     x"}}},
        {"tab at column 78 goes to the next row",
         "T\xFA"
         "A\xFA" +
             repeat('h', 78) + "\tx\r\n\xFA",
         "T",
         "A",
         2,
         {{0, repeat('h', 78)}, {1, "x"}}},
        {"line feed alone keeps the column",
         "T\xFA"
         "A\xFA"
         "ab\ncd\r\n\xFA",
         "T",
         "A",
         2,
         {{0, "ab"}, {1, "  cd"}}},
        {"title of 40 bytes keeps 31",
         repeat('t', 40) + "\xFA"
                           "author\xFA"
                           "x\r\n\xFA",
         repeat('t', 31),
         "author",
         1,
         {{0, "x"}}},
        {"0xFF ends the title",
         "ti\xFFtle\xFA"
         "rest\xFA",
         "ti",
         "tle",
         1,
         {{0, "rest"}}},
        {"end of file ends every field", "title only", "title only", "", 1, {{0, ""}}},
        {"control and high bytes are cells",
         "T\xFA"
         "A\xFA"
         "\x01\x08\x1B\x7F\x80\xF9\xFB\xFE\r\n\xFA",
         "T",
         "A",
         1,
         {{0, "\x01\x08\x1B\x7F\x80\xF9\xFB\xFE"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(c.record), 1);
        EXPECT_EQ(field(state.Title), padded(c.title));
        EXPECT_EQ(field(state.Author), padded(c.author));
        EXPECT_EQ(state.lastline, c.lastline);
        for (const auto& [line, text] : c.rows)
            EXPECT_EQ(row(line), text) << "row " << line;
        // Resets the machine, the state and the file between cases, so each record loads into a
        // blank buffer.
        TearDown();
        SetUp();
    }
}

TEST_F(LoaderTest, TwoHundredRowsAtMostAndNothingReadAfterThem) {
    const std::string record = "T\xFA"
                               "A\xFA" +
                               lines(250) + "\xFA";
    // 250 lines are offered, but only 200 rows may be filled.
    ASSERT_EQ(load(record), 1);
    EXPECT_EQ(state.lastline, 200);
    EXPECT_EQ(row(199), "line 200");
    // The stream stops right after the 200th line feed.
    const long after_200 = 1 + 4 + static_cast<long>(lines(200).size());
    EXPECT_EQ(std::ftell(state.dfp), after_200);
}

TEST_F(LoaderTest, ARecordPastTheEndOfTheFileLoadsBlank) {
    // The file holds only five bytes, so every read for article 53 hits end of file. The loader
    // still succeeds, with an empty title and lastline 1.
    state.dfp = std::tmpfile();
    std::fputs("short", state.dfp);
    state.article = 53; // a story whose record lies far beyond five bytes
    ASSERT_EQ(ReadInArticle(), 1);
    EXPECT_EQ(field(state.Title), padded(""));
    EXPECT_EQ(state.lastline, 1);
}

TEST_F(LoaderTest, ALoadBlanksWhatTheLastOneLeft) {
    ASSERT_EQ(load("Long\xFA"
                   "Writer\xFA" +
                   lines(30) + "\xFA"),
              1);
    // Closed by hand because load replaces state.dfp without closing the previous file. TearDown
    // later closes the second one.
    fclose(state.dfp);
    ASSERT_EQ(load("S\xFA"
                   "W\xFA"
                   "one\r\n\xFA"),
              1);
    EXPECT_EQ(field(state.Title), padded("S"));
    // Rows 1 through 29 were filled by the thirty-line first load. They must be blank again after
    // loading the single-line record.
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(29), "");
}

} // namespace
