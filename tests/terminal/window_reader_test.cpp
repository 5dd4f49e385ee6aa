// The reader in terminals smaller than its screen, read through the terminal model: a
// window onto the screen shows what the person works with at every step.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/pty_child.h"
#include "tests/terminal/terminal_model.h"

namespace {

using namespace std::chrono_literals;

// The model of the terminal after everything the reader wrote.
term_test::TerminalModel shown(const pty_child::Child& run, int cols, int rows) {
    term_test::TerminalModel model(cols, rows);
    model.feed(run.output());
    return model;
}

std::u32string screen_text(const term_test::TerminalModel& model, int cols, int rows) {
    std::u32string text;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x)
            text += model.at(x, y).cp;
        text += U'\n';
    }
    return text;
}

// Reads until the terminal shows every one of `texts`.
bool shows(pty_child::Child& run, int cols, int rows, const std::vector<std::u32string>& texts) {
    return run.wait_for([&] {
        const std::u32string text = screen_text(shown(run, cols, rows), cols, rows);
        for (const std::u32string& t : texts)
            if (text.find(t) == std::u32string::npos) return false;
        return true;
    });
}

// At 80x24 the chooser, the main menu with its toolbar and open box, and an article with
// its footer each show in a window; the keys act on what the person sees.
TEST(WindowReader, At80x24EveryScreenShowsWhatThePersonWorksWith) {
    pty_child::Child run;
    pty_child::Options o;
    o.argv = {NOCTURNIX, ISSUE_DIR};
    o.cols = 80;
    o.rows = 24;
    o.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}, {"NOCTURNIX_BLINK", "terminal"}};
    o.unset_env = {"NOCTURNIX_CHARSET", "NOCTURNIX_NO_MOUSE", "NOCTURNIX_COLORS", "COLORTERM"};
    ASSERT_TRUE(run.start(o));
    EXPECT_TRUE(shows(run, 80, 24, {U"Midnight Circuit", U"Use Arrows or Enter"}))
        << "the chooser's lines and legend";
    run.type("1");
    EXPECT_TRUE(shows(run, 80, 24, {U"Credits   Logos", U"Introduction", U"Site List"}))
        << "the toolbar and the whole Credits box";
    run.type("\x1b[C\x1b[C\r"); // Poems1, its first poem
    EXPECT_TRUE(shows(run, 80, 24, {U"Read:", U"ESC", U"DOWN"})) << "the article and its footer";
    EXPECT_FALSE(shown(run, 80, 24).scrolled()) << "a frame ran off the terminal";
    run.signal(SIGTERM);
    const int status = run.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

} // namespace
