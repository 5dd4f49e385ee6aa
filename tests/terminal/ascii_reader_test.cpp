// The reader in a terminal whose locale is plain ASCII (LANG=C), as a person sees it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/pty_child.h"
#include "tests/terminal/terminal_model.h"

namespace {

// Row `y` of the model with the blanks around it taken off, as ASCII.
std::string row_text(const term_test::TerminalModel& model, int y) {
    std::string row;
    for (int x = 0; x < 80; ++x) {
        const char32_t cp = model.at(x, y).cp;
        row += cp < 0x80 ? static_cast<char>(cp) : '?';
    }
    const size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : row.substr(first, row.find_last_not_of(' ') + 1 - first);
}

// The chooser's legend writes '#' for "a digit"; its small squares and dots must not
// read as more of them.
TEST(AsciiReader, UnderLangCTheChoosersLegendKeepsItsMarksApart) {
    pty_child::Child run;
    pty_child::Options o;
    o.argv = {NOCTURNIX, ISSUE_DIR};
    o.env = {{"TERM", "xterm-256color"}, {"LANG", "C"}, {"NOCTURNIX_NO_MOUSE", "1"}};
    o.unset_env = {"LC_ALL", "LC_CTYPE", "NOCTURNIX_CHARSET"};
    ASSERT_TRUE(run.start(o));
    std::string legend;
    run.wait_for([&] {
        term_test::TerminalModel model(80, 50);
        model.feed(run.output());
        legend = row_text(model, 44);
        return legend.find("Enter") != std::string::npos;
    });
    EXPECT_EQ(legend, "ESC . Quit  *  # . Choice  *  Use Arrows or Enter #");

    ASSERT_TRUE(run.type("\x1b"));
    const int status = run.finish();
    ASSERT_TRUE(WIFEXITED(status)) << run.output();
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
