// A reader at rest writes nothing to its terminal, so a door serving many readers over
// SSH pays nothing for those who only read: the main menu, an article, and an art
// piece's prompt, whose pulse is left to the terminal's own blink where it has one
// (NOCTURNIX_BLINK=terminal, as the door sets it).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/pty_child.h"
#include "tests/terminal/terminal_model.h"

namespace {

using namespace std::chrono_literals;

// What the reader writes in a second and a half once the screen has settled.
size_t bytes_at_rest(pty_child::Child& run) {
    run.drain(300ms);
    const size_t before = run.output().size();
    run.drain(1500ms);
    return run.output().size() - before;
}

TEST(RestingReader, WritesNothingWhereTheTerminalBlinks) {
    const struct {
        const char* blink;
        bool prompt_at_rest; // the prompt writes nothing at rest
    } cases[] = {{"terminal", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("NOCTURNIX_BLINK=") + c.blink);
        pty_child::Child run;
        pty_child::Options o;
        o.argv = {NOCTURNIX, ISSUE_DIR};
        o.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}, {"NOCTURNIX_BLINK", c.blink}};
        o.unset_env = {"NOCTURNIX_CHARSET", "NOCTURNIX_NO_MOUSE", "NOCTURNIX_COLORS", "COLORTERM"};
        ASSERT_TRUE(run.start(o));
        ASSERT_TRUE(run.read_until("Midnight Circuit")) << "no design chooser";
        run.type("1");
        // The opening picture ends by itself.
        ASSERT_TRUE(run.read_until("Credits")) << "no main menu";
        EXPECT_EQ(bytes_at_rest(run), 0u) << "the main menu";

        size_t mark = run.output().size();
        run.type("\x1b[C\x1b[C\r"); // Poems1, its first poem
        ASSERT_TRUE(run.read_until("Read:", mark)) << "no article";
        EXPECT_EQ(bytes_at_rest(run), 0u) << "an article";

        mark = run.output().size();
        run.type("\x1b");
        ASSERT_TRUE(run.read_until("Credits", mark));
        run.type("\x1b[D\r"); // Logos, its first piece
        ASSERT_TRUE(run.read_until("PRESS A KEY", mark)) << "no art prompt";
        const size_t at_prompt = bytes_at_rest(run);
        if (c.prompt_at_rest) {
            EXPECT_EQ(at_prompt, 0u) << "the art prompt";
            term_test::TerminalModel model(80, 25);
            model.feed(run.output().substr(run.output().rfind("\x1b[2J")));
            EXPECT_TRUE(model.at(34, 24).blink && model.at(44, 24).blink)
                << "the prompt blinks by SGR 5";
        } else {
            EXPECT_GT(at_prompt, 100u) << "the pulse is rewritten ten times a second";
        }
        run.type("x");
        mark = run.output().size();
        ASSERT_TRUE(run.read_until("Credits", mark)) << "the prompt did not end";
        run.signal(SIGTERM);
        const int status = run.finish();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
}

} // namespace
