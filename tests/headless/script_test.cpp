/*
 * Feeds text to parse_script and compares the Steps it returns with ones built by small helpers,
 * for accepted lines, for ';' as a separator and for refused lines. The helpers fill only the
 * fields their step kind uses and leave line at its default, so without_lines clears the parsed
 * line numbers before comparing; line numbers are checked by the two later tests.
 */
#include <gtest/gtest.h>

#include "hosts/shared/script.h"

using script::parse_script;
using script::Step;
using script::StepKind;

namespace {

Step key(uint16_t code) {
    return Step{.kind = StepKind::kKey, .key = code};
}
Step wait(int ms) {
    return Step{.kind = StepKind::kWait, .ms = ms};
}
Step move(int x, int y) {
    return Step{.kind = StepKind::kMove, .x = x, .y = y};
}
Step click(int x, int y, int button) {
    return Step{.kind = StepKind::kClick, .x = x, .y = y, .button = button};
}
Step press(int button) {
    return Step{.kind = StepKind::kPress, .button = button};
}
Step release(int button) {
    return Step{.kind = StepKind::kRelease, .button = button};
}
Step child(int status) {
    return Step{.kind = StepKind::kChild, .status = status};
}

// Takes the steps by value and sets every line to 0, matching the helpers' steps.
std::vector<Step> without_lines(std::vector<Step> steps) {
    for (Step& s : steps)
        s.line = 0;
    return steps;
}

struct GoodCase {
    const char* text;
    std::vector<Step> steps;
};

// Key codes pair two bytes: key a is 0x1E61 with the character 0x61 in the low byte, named
// extended keys such as Up have a low byte of 0, and ext:59 puts 59 = 0x3B in the high byte,
// giving 0x3B00 like F1. key █ and key 0xDB give the same code page 437 byte. move takes 1-based
// cells and yields pixels at (n − 1) × 8, so 80 50 becomes 632 392, while movepx passes pixels
// through. Names ignore case; buttons give 1, 2 and 4.
TEST(Script, GoodLines) {
    const GoodCase cases[] = {
        {"key Esc", {key(0x011B)}},
        {"key enter", {key(0x1C0D)}},
        {"key Space", {key(0x3920)}},
        {"key Tab", {key(0x0F09)}},
        {"key Backspace", {key(0x0E08)}},
        {"key Up", {key(0x4800)}},
        {"key Down", {key(0x5000)}},
        {"key Left", {key(0x4B00)}},
        {"key Right", {key(0x4D00)}},
        {"key Home", {key(0x4700)}},
        {"key End", {key(0x4F00)}},
        {"key PgUp", {key(0x4900)}},
        {"key PgDn", {key(0x5100)}},
        {"key Ins", {key(0x5200)}},
        {"key Del", {key(0x5300)}},
        {"key F1", {key(0x3B00)}},
        {"key F10", {key(0x4400)}},
        {"key Ctrl+L", {key(0x260C)}},
        {"key ctrl+a", {key(0x1E01)}},
        {"key a", {key(0x1E61)}},
        {"key A", {key(0x1E41)}},
        {"key 1", {key(0x0231)}},
        {"key ;", {key(0x273B)}},
        {"key #", {key(0x0423)}},
        {"key 0x1b", {key(0x011B)}},
        {"key 0xDB", {key(0x00DB)}},
        {"key ext:59", {key(0x3B00)}},
        {"key █", {key(0x00DB)}},
        {"type hi!", {key(0x2368), key(0x1769), key(0x0221)}},
        {"type a b", {key(0x1E61), key(0x3920), key(0x3062)}},
        {"wait 250", {wait(250)}},
        {"wait 0", {wait(0)}},
        {"move 1 1", {move(0, 0)}},
        {"move 80 50", {move(632, 392)}},
        {"movepx 639 399", {move(639, 399)}},
        {"click 11 11", {click(80, 80, 1)}},
        {"click 2 3 right", {click(8, 16, 2)}},
        {"press middle", {press(4)}},
        {"release LEFT", {release(1)}},
        {"child 3", {child(3)}},
        {"child -1", {child(-1)}},
        {"  # a comment\n\n   key Esc  \r\n", {key(0x011B)}},
        {"key a\nwait 10\nkey b", {key(0x1E61), wait(10), key(0x3062)}},
    };
    for (const GoodCase& c : cases) {
        script::ParsedScript parsed = parse_script(c.text);
        // The message dereferences error, which is evaluated only when the assertion fails, that
        // is, only when error is set.
        ASSERT_FALSE(parsed.error) << c.text << ": " << parsed.error->message;
        EXPECT_EQ(without_lines(parsed.steps), c.steps) << c.text;
    }
}

TEST(Script, EntriesSeparatedBySemicolonsCountAsLines) {
    script::ParsedScript parsed = parse_script("key a; ;wait 5;key Enter", ';');
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.steps.size(), 3u);
    EXPECT_EQ(parsed.steps[2].line, 4);
    EXPECT_EQ(parse_script("key a;key Foo", ';').error->line, 2);
}

struct BadCase {
    const char* text;
    int line;
    const char* message;
};

TEST(Script, BadLinesNameTheirLine) {
    const BadCase cases[] = {
        {"key", 1, "key: missing key name"},
        {"key Foo", 1, "unknown key \"Foo\""},
        {"key F11", 1, "unknown key \"F11\""},
        {"key Ctrl+1", 1, "unknown key \"Ctrl+1\""},
        {"key 0x100", 1, "unknown key \"0x100\""},
        {"key ext:256", 1, "unknown key \"ext:256\""},
        {"key ab", 1, "unknown key \"ab\""},
        {"type", 1, "type: missing text"},
        {"type a€b", 1, "type: no code page 437 character for \"€\""},
        // Overlong forms of ';' and NUL, a surrogate: no character at all.
        {"key \xC0\xBB", 1, "unknown key \"\xC0\xBB\""},
        {"key \xC0\x80", 1, "unknown key \"\xC0\x80\""},
        {"type a\xE0\x80\xBB", 1, "type: no code page 437 character for \"\xE0\""},
        {"key \xED\xA0\x80", 1, "unknown key \"\xED\xA0\x80\""},
        {"wait", 1, "wait: wrong number of arguments"},
        {"wait -5", 1, "wait: bad milliseconds \"-5\""},
        {"wait 1s", 1, "wait: bad milliseconds \"1s\""},
        {"move 0 1", 1, "move: bad column \"0\""},
        {"move 81 1", 1, "move: bad column \"81\""},
        {"move 1 51", 1, "move: bad row \"51\""},
        {"move 1", 1, "move: wrong number of arguments"},
        {"move 1 2 left", 1, "move: wrong number of arguments"},
        {"click 5 5 both", 1, "click: unknown button \"both\""},
        {"movepx 1 x", 1, "movepx: bad y \"x\""},
        {"press", 1, "press: wrong number of arguments"},
        {"release thumb", 1, "release: unknown button \"thumb\""},
        {"click 1 2 left now", 1, "click: wrong number of arguments"},
        {"wheel sideways", 1, "wheel: up or down, not \"sideways\""},
        {"wheel down 101", 1, "wheel: bad notches \"101\""},
        {"wheel up 1 2", 1, "wheel: wrong number of arguments"},
        {"child", 1, "child: wrong number of arguments"},
        {"child -2", 1, "child: bad status \"-2\""},
        {"jump 3", 1, "unknown step \"jump\""},
        {"key a\n# fine\n\nkey Nope", 4, "unknown key \"Nope\""},
    };
    for (const BadCase& c : cases) {
        script::ParsedScript parsed = parse_script(c.text);
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
        EXPECT_EQ(parsed.error->message, c.message) << c.text;
        EXPECT_TRUE(parsed.steps.empty()) << c.text;
    }
}

} // namespace
