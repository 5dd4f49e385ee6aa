// ansiview's command line.
#include "tools/ansiview/ansiview_args.h"

#include <gtest/gtest.h>

namespace ansiview {
namespace {

// Each row is a command line. When it should parse, the row gives the rows, output kind and tall
// flag expected. Rows meant to fail carry 25, kTerminal and false only as filler, which the loop
// never compares.
TEST(AnsiviewArgs, GoodAndBadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int rows;
        Args::Output output;
        bool tall;
    };
    using O = Args::Output;
    // Per the cases: --rows takes 50 but refuses 43. Each output option needs its argument, and
    // two outputs at once are refused. --tall is refused for the terminal but accepted with --text
    // or --png-dir. Two inputs parse only with --png-dir.
    const Case cases[] = {
        {{"art.ans"}, true, 25, O::kTerminal, false},
        {{"art.ans", "--rows", "50"}, true, 50, O::kTerminal, false},
        {{"--png", "out.png", "art.ans"}, true, 25, O::kPng, false},
        {{"art.ans", "--tall", "--text", "o.txt"}, true, 25, O::kText, true},
        {{"art.ans", "--cells", "o.bin", "--rows", "50"}, true, 50, O::kCells, false},
        {{}, false, 25, O::kTerminal, false},
        {{"art.ans", "--rows", "43"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--rows"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--png"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--png", "a", "--text", "b"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--tall"}, false, 25, O::kTerminal, false},
        {{"a.ans", "b.ans"}, false, 25, O::kTerminal, false},
        {{"--png-dir", "out", "a.ans", "b/c.ans", "--tall"}, true, 25, O::kPngDir, true},
        {{"--png-dir", "out", "--rows", "50", "a.ans"}, true, 50, O::kPngDir, false},
        {{"--png-dir", "out"}, false, 25, O::kTerminal, false},
        {{"a.ans", "--png-dir"}, false, 25, O::kTerminal, false},
        {{"--png-dir", "out", "--png", "x.png", "a.ans"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--bogus"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--record", "o.gif"}, true, 25, O::kRecord, false},
        {{"art.ans", "--rows", "50", "--record", "o.gif", "--fps", "25", "--loop"},
         true,
         50,
         O::kRecord,
         false},
        {{"art.ans", "--record", "o.gif", "--tall"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--record", "o.gif", "--fps", "0"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--record", "o.gif", "--fps", "51"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--record", "o.gif", "--fps", "ten"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--record", "o.gif", "--fps"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--png", "o.png", "--loop"}, false, 25, O::kTerminal, false},
        {{"art.ans", "--fps", "10"}, false, 25, O::kTerminal, false},
    };
    // The arguments are joined with spaces into what, so a failing check names the whole command
    // line. ASSERT_EQ ends the test at the first wrong result, so no fields are read from a parse
    // that went the other way.
    for (const Case& c : cases) {
        Args args;
        std::string error;
        std::string what;
        for (const std::string& a : c.args)
            what += a + " ";
        ASSERT_EQ(parse_args(c.args, args, error), c.ok) << what;
        // A refused line must leave a message in error, and its Args fields are not compared.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << what;
            continue;
        }
        EXPECT_EQ(args.rows, c.rows) << what;
        EXPECT_EQ(args.output, c.output) << what;
        EXPECT_EQ(args.tall, c.tall) << what;
    }
}

// A bare number here is not taken as is: 2400 gives 240, a tenth of it, while a cps suffix keeps
// 1200 as written. Both --instant and --speed instant give speed 0, yet count as given. Without
// --speed the default speed stands and speed_given stays false.
TEST(AnsiviewArgs, OutputSpeed) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        uint32_t speed;
        bool given;
    };
    const Case cases[] = {
        {{"a.ans"}, true, dos::kDefaultOutputSpeed, false},
        {{"a.ans", "--speed", "2400"}, true, 240, true},
        {{"--speed", "1200cps", "a.ans"}, true, 1200, true},
        {{"a.ans", "--instant"}, true, 0, true},
        {{"a.ans", "--speed", "instant"}, true, 0, true},
        {{"a.ans", "--speed"}, false, 0, false},
        {{"a.ans", "--speed", "warp"}, false, 0, false},
    };
    for (const Case& c : cases) {
        Args args;
        std::string error;
        // The last argument labels a failure, and every case has at least one argument, so back()
        // always has an element.
        ASSERT_EQ(parse_args(c.args, args, error), c.ok) << c.args.back();
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(args.play.speed, c.speed) << c.args.back();
        EXPECT_EQ(args.play.speed_given, c.given) << c.args.back();
    }
}

// The options that say how a picture looks, over a file's SAUCE hints.
TEST(AnsiviewArgs, LookOptions) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int width, letters; // 0: not given
        int ice, aspect;    // -1: not given, else 0 or 1
    };
    // --width accepts 1 through 255, with 0, 256 and "80x" refused, and only with a PNG or text
    // output. --letters takes 9 but not 10. --info takes several inputs but no output.
    const Case cases[] = {
        {{"a.ans", "--png", "o", "--width", "132"}, true, 132, 0, -1, -1},
        {{"a.ans", "--text", "o", "--width", "1"}, true, 1, 0, -1, -1},
        {{"a.ans", "--png", "o", "--width", "255"}, true, 255, 0, -1, -1},
        {{"a.ans", "--png", "o", "--width", "256"}, false, 0, 0, -1, -1},
        {{"a.ans", "--png", "o", "--width", "0"}, false, 0, 0, -1, -1},
        {{"a.ans", "--png", "o", "--width", "80x"}, false, 0, 0, -1, -1},
        {{"a.ans", "--png", "o", "--width"}, false, 0, 0, -1, -1},
        {{"a.ans", "--width", "100"}, false, 0, 0, -1, -1}, // the terminal is 80 wide
        {{"a.ans", "--width", "100", "--record", "o.gif"}, false, 0, 0, -1, -1},
        {{"a.ans", "--png", "o", "--letters", "9", "--ice"}, true, 0, 9, 1, -1},
        {{"a.ans", "--png", "o", "--letters", "10"}, false, 0, 0, -1, -1},
        {{"a.ans", "--png", "o", "--no-ice", "--aspect"}, true, 0, 0, 0, 1},
        {{"a.ans", "--png", "o", "--aspect", "--no-aspect"}, true, 0, 0, -1, 0}, // the last wins
        {{"--info", "a.ans", "b.ans"}, true, 0, 0, -1, -1},
        {{"--info", "a.ans", "--png", "o"}, false, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Args parsed;
        std::string error;
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        ASSERT_EQ(parse_args(c.args, parsed, error), c.ok) << line << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << line;
            continue;
        }
        EXPECT_EQ(parsed.width, c.width) << line;
        // The optionals are turned into the table's codes: an empty letter_width reads 0, and an
        // empty ice or aspect reads -1, otherwise 1 for true and 0 for false.
        EXPECT_EQ(parsed.letter_width.value_or(0), c.letters) << line;
        EXPECT_EQ(parsed.ice ? int{*parsed.ice} : -1, c.ice) << line;
        EXPECT_EQ(parsed.aspect ? int{*parsed.aspect} : -1, c.aspect) << line;
    }
}

} // namespace
} // namespace ansiview
