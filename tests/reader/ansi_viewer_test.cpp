// The ANSI art viewer: playing a record through standard output, the prompt, and back.
#include <cstdio>

#include "platform/dos.h"
#include "platform/output_speed.h"
#include "platform/host.h"
#include "tests/reader/reader_fixture.h"
#include "viewers/ansi_viewer.h"

namespace {

using fixture::attr;
using fixture::char_at;
using fixture::play;
using fixture::text;
using fixture::trimmed;

// "line 001" to "line N", each padded to 70 columns and ended by a line feed.
std::string numbered_lines(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %03d", i);
        out += std::string(line) + std::string(62, '.') + "\n";
    }
    return out;
}

// Credits items 3 and 4 are Item numbers 3 and 4 (80x25); ANSi items 1 and 2 are 62
// and 63 (80x50); Logos item 1 is Item 5.
std::string folder() {
    static const std::string kDir = fixture::issue_folder({
        {3, "\x1b[1;33mAB\nCD\r\nEF\x1b[0m\xFA"},
        {4, "\xFA"
            "never shown\xFA"},
        {5, "GH\xFFIJ\xFA"},
        {62, std::string("\x1b[44m") + std::string(60 * 80, '#') + "\x1b[0mEND\xFA"},
        {63, numbered_lines(100) + "\xFA"},
    });
    return kDir;
}

const std::string kStart = "key 1;wait 500;";

TEST(AnsiViewer, CreditsPlayIn80x25WithThePromptOnRow25) {
    const auto r = play(folder(), kStart + "key Down;key Down;key Enter");
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(state.article, 3);
    // A line feed reaches the console as CR LF: C starts the next row.
    EXPECT_EQ(text(r, 1, 1, 2), "AB");
    EXPECT_EQ(text(r, 2, 1, 2), "CD");
    EXPECT_EQ(text(r, 3, 1, 2), "EF");
    EXPECT_EQ(attr(r, 1, 1), 0x0E);
    // The prompt's frame and text, on black.
    const struct {
        int col;
        uint8_t ch, attr;
    } frame[] = {{31, '.', 8},  {32, 'o', 7}, {33, 'O', 15},
                 {47, 'O', 15}, {48, 'o', 7}, {49, '.', 8}};
    for (const auto& f : frame) {
        EXPECT_EQ(char_at(r, f.col, 25), f.ch) << f.col;
        EXPECT_EQ(attr(r, f.col, 25), f.attr) << f.col;
    }
    EXPECT_EQ(text(r, 25, 35, 45), "PRESS A KEY");
    EXPECT_EQ(char_at(r, 34, 25), ' ');
    EXPECT_EQ(dos::machine().cursor_shape, 0);
}

TEST(AnsiViewer, BoardAdvertsPlayIn80x50AndScroll) {
    const auto r = play(folder(), kStart + "key Left;key Left;key Enter");
    ASSERT_EQ(state.currentmenu, 8);
    EXPECT_EQ(r.mode, 64);
    EXPECT_EQ(state.article, 62);
    EXPECT_EQ(text(r, 50, 35, 45), "PRESS A KEY");
    // 60 full rows scrolled the first ten away; each full row wrapped at once, so END
    // stands on the last row, under the last of them.
    EXPECT_EQ(text(r, 50, 1, 3), "END");
    EXPECT_EQ(attr(r, 1, 50), 0x07);
    EXPECT_EQ(text(r, 49, 1, 80), std::string(80, '#'));
    EXPECT_EQ(attr(r, 80, 49), 0x17);
}

TEST(AnsiViewer, EndMarkersEndThePlaying) {
    auto r = play(folder(), kStart + "key Up;key Enter");
    EXPECT_EQ(state.article, 4);
    EXPECT_EQ(trimmed(text(r, 1)), "") << "0xFA first: nothing drawn";
    EXPECT_EQ(text(r, 25, 35, 45), "PRESS A KEY");
    r = play(folder(), kStart + "key Right;key Enter");
    EXPECT_EQ(state.article, 5);
    EXPECT_EQ(trimmed(text(r, 1)), "GH") << "0xFF ends the record";
}

TEST(AnsiViewer, AKeyStopsThePlayingAfterTheByteJustWritten) {
    // Enter starts the item; x waits in the buffer and is seen after the first byte.
    const auto r = play(folder(), kStart + "key Left;key Left;key Enter;key x;key y");
    EXPECT_EQ(r.mode, 64);
    // ESC is the first byte: nothing at all was drawn, and the keys were drained.
    EXPECT_EQ(trimmed(text(r, 1)), "");
    EXPECT_TRUE(dos::machine().keys.empty());
    EXPECT_EQ(text(r, 50, 35, 45), "PRESS A KEY") << "the prompt waits for a fresh key";
}

TEST(AnsiViewer, AKeyOrAHeldButtonEndsThePrompt) {
    auto r = play(folder(), kStart + "key Down;key Down;key Enter;wait 1000;key z;wait 500");
    EXPECT_EQ(r.mode, 64);
    EXPECT_EQ(state.currentmenu, 1);
    EXPECT_EQ(state.currentselect, 3);
    r = play(folder(), kStart + "key Down;key Down;key Enter;wait 1000;press left;wait 500");
    EXPECT_EQ(r.mode, 64) << "held over the third phase";
    // A quick click between two of the prompt's pointer reads is still seen.
    r = play(folder(), kStart + "key Down;key Down;key Enter;wait 1000;click 40 10;wait 500");
    EXPECT_EQ(r.mode, 64) << "a click between reads";
    // An arrow ends the prompt with its 0; the main loop then reads its scan code as a
    // plain key, so the section does not change.
    r = play(folder(), kStart + "key Down;key Down;key Enter;wait 1000;key Right;wait 500");
    EXPECT_EQ(r.mode, 64);
    EXPECT_EQ(state.currentmenu, 1);
}

TEST(AnsiViewer, AMissingDataFileShowsTheError) {
    const auto r = play(fixture::issue_folder({}, false), kStart + "key Down;key Down;key Enter");
    EXPECT_EQ(r.mode, 64);
    EXPECT_EQ(text(r, 1, 1, 7), "ERROR: ");
    EXPECT_EQ(attr(r, 1, 1), 0x8C);
    EXPECT_EQ(text(r, 1, 8, 25), "cannot find ascii!");
    EXPECT_EQ(attr(r, 8, 1), 0x0C);
    EXPECT_EQ(dos::machine().mouse.hide_level, 0) << "the pointer is shown again";
}

// The numbered piece (ANSi item 2, 7,100 bytes) at the default output speed; the run
// ends at the first poll after the script, so the screen is the one at that moment.
replay::ReplayResult play_numbered(const std::string& after_opening,
                                   const std::string& opening = "key Enter;") {
    replay::ReplayOptions options;
    options.dir = folder();
    options.script = kStart + "key Left;key Left;key Down;wait 2000;" + opening + after_opening;
    options.script_name = "test";
    options.separator = ';';
    options.settle_ms = 0;
    replay::ReplayResult r = replay::run_replay(options);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(state.article, 63);
    return r;
}

// The number of the lowest numbered line on screen, 0 for none.
int last_line_shown(const replay::ReplayResult& r) {
    int last = 0;
    for (int row = 1; row <= r.rows; ++row) {
        int n = 0;
        if (std::sscanf(text(r, row, 1, 8).c_str(), "line %d", &n) == 1) last = n;
    }
    return last;
}

TEST(AnsiViewerPace, APiecePlaysAtTheConsolesSpeed) {
    ASSERT_EQ(dos::kDefaultOutputSpeed, 11520u) << "the line counts below assume it";
    // 71 bytes a line: 250 ms draw about 40 lines. Half drawn: no prompt yet.
    auto r = play_numbered("wait 250");
    const int half = last_line_shown(r);
    EXPECT_EQ(text(r, 1, 1, 8), "line 001");
    EXPECT_GE(half, 30);
    EXPECT_LE(half, 45);
    EXPECT_EQ(trimmed(text(r, 50)), "");
    // Later, later lines: the piece is still playing.
    r = play_numbered("wait 400");
    EXPECT_GT(last_line_shown(r), half + 15);
    EXPECT_NE(text(r, 50, 35, 45), "PRESS A KEY");
    // 616 ms in all: after a second the piece has scrolled to its end and the prompt waits.
    r = play_numbered("wait 1000");
    EXPECT_EQ(text(r, 49, 1, 8), "line 100");
    EXPECT_EQ(text(r, 1, 1, 8), "line 052");
    EXPECT_EQ(text(r, 50, 35, 45), "PRESS A KEY");
}

TEST(AnsiViewerPace, AKeyStopsAPieceInTheMiddle) {
    const int half = last_line_shown(play_numbered("wait 250"));
    const auto r = play_numbered("wait 250;key x;wait 2000");
    // Stopped where the key came; the prompt stands under what was drawn.
    EXPECT_EQ(last_line_shown(r), half);
    EXPECT_EQ(text(r, 1, 1, 8), "line 001");
    EXPECT_EQ(text(r, 50, 35, 45), "PRESS A KEY");
    EXPECT_TRUE(dos::machine().keys.empty()) << "the key that stopped it is taken";
}

// The button of the click that chose a piece is no answer to its prompt: a key still
// stops the piece, and the click's release, or a button held through the piece and let
// go, leaves the prompt waiting. Only a fresh key or button ends it. (ANSi's box has its
// top-left corner at column 17, row 29; a click there runs the current item.)
TEST(AnsiViewerPace, TheClickThatOpensAPieceDoesNotEndItsPrompt) {
    const int half = last_line_shown(play_numbered("wait 250"));
    const struct {
        const char* name;
        const char* opening;
        const char* after;
        bool prompt_stays;
    } cases[] = {
        {"a click", "click 17 29;", "wait 250;key x;wait 2000", true},
        {"a press held through the piece", "move 17 29;wait 50;press left;",
         "wait 250;key x;wait 300;release left;wait 2000", true},
        {"a fresh click at the prompt", "click 17 29;",
         "wait 250;key x;wait 1000;click 60 10;wait 500", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = play_numbered(c.after, c.opening);
        if (c.prompt_stays) {
            EXPECT_EQ(last_line_shown(r), half) << "stopped by the key";
            EXPECT_EQ(text(r, 50, 35, 45), "PRESS A KEY");
        } else {
            EXPECT_EQ(last_line_shown(r), 0) << "the main menu again";
            EXPECT_EQ(char_at(r, state.x1, state.y1), 220);
        }
    }
}

TEST(AnsiViewerPace, InstantOutputShowsOnlyTheEnd) {
    replay::ReplayOptions options;
    options.dir = folder();
    options.script = kStart + "key Left;key Left;key Down;wait 2000;key Enter;wait 1";
    options.script_name = "test";
    options.separator = ';';
    options.settle_ms = 0;
    options.output_speed = 0; // as --instant
    const auto r = replay::run_replay(options);
    EXPECT_EQ(text(r, 49, 1, 8), "line 100");
    EXPECT_EQ(text(r, 50, 35, 45), "PRESS A KEY");
}

// Records the prompt's colour at each wait, then presses a key after two cycles.
class PhaseHost : public dos::Host {
  public:
    int64_t now = 0;
    std::vector<std::pair<int64_t, uint8_t>> phases;
    int64_t now_ms() override { return now; }
    void poll(bool) override {}
    void idle() override { dos::push_key('q'); }
    void sleep_ms(int ms) override {
        phases.emplace_back(now, dos::machine().vram[((25 - 1) * 80 + 34) * 2 + 1]);
        now += ms;
        if (phases.size() == 8) dos::push_key('q');
    }
    void output_wait(int ms) override { now += ms; } // the art playing: not a phase
    int run_child(const std::string&, const std::vector<std::string>&) override { return 0; }
};

TEST(AnsiViewer, ThePromptPulsesInFourPhases100msApart) {
    dos::reset_machine();
    reset_state();
    const std::string dir = folder();
    state.dfp = std::fopen((dir + "/ZEB1.DAT").c_str(), "rb");
    state.currentmenu = 1;
    state.currentselect = 3;
    state.whichmenu = 1;
    PhaseHost host;
    dos::attach_host(&host);
    ShowAAscii();
    dos::attach_host(nullptr);
    std::fclose(state.dfp);
    state.dfp = nullptr;
    // The menu repaint's own waits come after the eight phases.
    ASSERT_GE(host.phases.size(), 8u);
    const uint8_t colours[4] = {15, 7, 8, 7};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(host.phases[i].first - host.phases[0].first, static_cast<int64_t>(i) * 100);
        EXPECT_EQ(host.phases[i].second, colours[i % 4]) << "phase " << i;
    }
    EXPECT_EQ(dos::machine().mode, 64) << "back in the main menu";
}

} // namespace
