// Whole sessions of the reader in terminals smaller than its screen, each step compared
// with nocturnix-replay's screen for the same script: the terminal shows a window of
// exactly the replay's cells, and the window holds the cells the person needs at that
// step (the current line, caption and item, the footer's buttons, the prompt).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/vga_palette.h"
#include "tests/support/pty_child.h"
#include "tests/terminal/terminal_model.h"

namespace {

using namespace std::chrono_literals;

// The reader's screen at the end of a script, played headless.
struct Replayed {
    int rows = 0;
    std::vector<uint16_t> cells; // attribute << 8 | character
    std::map<std::string, std::string> state;

    uint16_t at(int x, int y) const { return cells[static_cast<size_t>(y * 80 + x)]; }
    int number(const std::string& name) const { return std::stoi(state.at(name)); }
    // The first place of `text` (code page 437) on row `y` (any row where -1): its column.
    int find(const std::string& text, int* row, int y = -1) const {
        for (int r = y < 0 ? 0 : y; r < (y < 0 ? rows : y + 1); ++r) {
            std::string line;
            for (int x = 0; x < 80; ++x)
                line += static_cast<char>(at(x, r) & 0xFF);
            const size_t col = line.find(text);
            if (col != std::string::npos) {
                *row = r;
                return static_cast<int>(col);
            }
        }
        return -1;
    }
};

Replayed replay(const std::string& steps) {
    // Files of this process's own: ctest runs the sessions side by side.
    const std::string tag = std::to_string(getpid());
    const std::string cells = testing::TempDir() + "window_cells" + tag;
    const std::string state = testing::TempDir() + "window_state" + tag;
    const std::string command = std::string(REPLAY) + " --dir " + ISSUE_DIR + " --keys '" + steps +
                                "' --cells " + cells + " --state " + state;
    Replayed r;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "replay failed: " << steps;
        return r;
    }
    std::ifstream in(cells, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    r.rows = static_cast<int>(bytes.size() / 160);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        r.cells.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i + 1]) << 8 |
                                                static_cast<uint8_t>(bytes[i])));
    std::ifstream lines(state);
    for (std::string line; std::getline(lines, line);)
        if (line.find('=') != std::string::npos)
            r.state[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    std::error_code ignored;
    std::filesystem::remove(cells, ignored);
    std::filesystem::remove(state, ignored);
    return r;
}

// A rectangle of screen cells, 0-based and inclusive.
struct Cells {
    std::string what;
    int left = 0, top = 0, right = -1, bottom = -1;
};

// Where the terminal shows the replayed screen: the window's first screen cell, and how
// many of its cells differ (the edge marks and the pointer's cell may).
struct Match {
    int left = 0, top = 0, differ = 1 << 30;
};

// `loose`: the character alone counts (the art prompt, which pulses in the replay and
// blinks by itself in the terminal).
bool same(const term_test::ModelCell& shown, uint16_t cell, bool loose) {
    const uint8_t ch = static_cast<uint8_t>(cell);
    if (shown.cp != cp437::kUnicode[ch]) return false;
    if (loose) return true;
    const bool blank = ch == 0x20 || ch == 0x00 || ch == 0xFF;
    if (!blank && shown.fg != dos::vga_rgb((cell >> 8) & 15)) return false;
    return ch == 0xDB || shown.bg == dos::vga_rgb((cell >> 12) & 7);
}

Match find_window(const term_test::TerminalModel& model, int cols, int rows, const Replayed& r,
                  const Cells& loose) {
    Match best;
    const int shown_cols = std::min(cols, 80), shown_rows = std::min(rows, r.rows);
    const int term_x = (cols - shown_cols) / 2, term_y = (rows - shown_rows) / 2;
    for (int top = 0; top + shown_rows <= r.rows; ++top)
        for (int left = 0; left + shown_cols <= 80; ++left) {
            int differ = 0;
            for (int y = 0; y < shown_rows && differ < best.differ; ++y)
                for (int x = 0; x < shown_cols; ++x) {
                    const int sx = left + x, sy = top + y;
                    const bool is_loose = sx >= loose.left && sx <= loose.right &&
                                          sy >= loose.top && sy <= loose.bottom;
                    differ += !same(model.at(term_x + x, term_y + y), r.at(sx, sy), is_loose);
                }
            if (differ < best.differ) best = {left, top, differ};
        }
    return best;
}

enum class Screen { kChooser, kMenu, kArticle, kArt, kCloser };

// The cells the person needs on each kind of screen, from the replayed screen and state.
std::vector<Cells> needed(Screen screen, const Replayed& r) {
    int row = 0;
    switch (screen) {
    case Screen::kChooser: {
        const int line = 24 + 2 * r.number("Select");
        return {{"the current line", 17, line, 62, line}, {"the legend", 14, 44, 64, 44}};
    }
    case Screen::kMenu: {
        const int item = r.number("y1") - 1 + 2 * r.number("currentselect");
        const int bar = r.number("TBLOCY") - 1;
        const uint8_t high = static_cast<uint8_t>(r.number("TBHighB") << 4 | r.number("TBHighF"));
        int first = -1, last = -1;
        for (int x = 0; x < 80; ++x)
            if ((r.at(x, bar) >> 8) == high && (r.at(x, bar) & 0xFF) != ' ') {
                if (first < 0) first = x;
                last = x;
            }
        // The item's caption: the highlighted cells of its row.
        int item_first = -1, item_last = -1;
        const uint8_t item_high =
            static_cast<uint8_t>(r.number("SELHighB") << 4 | r.number("SELHighF"));
        for (int x = 0; x < 80; ++x)
            if ((r.at(x, item) >> 8) == item_high) {
                if (item_first < 0) item_first = x;
                item_last = x;
            }
        return {{"the current item", item_first, item, item_last, item},
                {"the current caption", first, bar, last, bar}};
    }
    case Screen::kArticle: return {{"the footer's ESC, UP, DOWN", 37, 22, 57, 22}};
    case Screen::kArt: {
        const int col = r.find("PRESS A KEY", &row);
        return {{"the prompt", col, row, col + 10, row}};
    }
    case Screen::kCloser: {
        const int col = r.find("Press a key to quit!", &row);
        return {{"the prompt", col, row, col + 19, row}};
    }
    }
    return {};
}

// The issue with picture programs that show nothing and end at once, as the replay's
// do: the sessions compare the reader's own screens.
std::string issue_without_pictures() {
    // Removed when the test program ends.
    struct Scratch {
        std::string dir;
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    };
    static const Scratch kScratch{[] {
        const std::string d = testing::TempDir() + "window_issue" + std::to_string(getpid());
        std::filesystem::create_directories(d);
        for (const char* file : {"ZEB1.DAT", "ZEB4.DAT", "ZEB5.DAT", "ZEB6.DAT"})
            std::filesystem::copy_file(std::string(ISSUE_DIR) + "/" + file, d + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
        for (const char* program : {"ZEB2.DAT", "ZEB3.DAT"}) {
            const std::string path = d + "/" + program;
            std::ofstream(path) << "#!/bin/sh\nexit 0\n";
            chmod(path.c_str(), 0755);
        }
        return d;
    }()};
    return kScratch.dir;
}

struct Step {
    const char* what;
    std::string replay; // the replay's steps for it
    std::string typed;  // what the terminal's person types
    std::string click;  // or a toolbar caption they click
    Screen screen;
};

// The terminal and what it has shown, read incrementally.
class Terminal {
  public:
    Terminal(int cols, int rows) : cols_(cols), rows_(rows), model_(cols, rows) {}
    pty_child::Child run;
    const term_test::TerminalModel& model() {
        model_.feed(run.output().substr(fed_));
        fed_ = run.output().size();
        return model_;
    }
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // The terminal takes a new size; what it shows is read afresh from here (the reader
    // repaints everything after a resize).
    void resize(int cols, int rows) {
        run.resize(rows, cols);
        cols_ = cols;
        rows_ = rows;
        model_ = term_test::TerminalModel(cols, rows);
        fed_ = run.output().size();
    }

  private:
    int cols_, rows_;
    term_test::TerminalModel model_;
    size_t fed_ = 0;
};

// Waits until the terminal shows a window of `r`; returns where.
// The first of `need` that a window at `m` leaves out ("" when it holds them all). Where
// the item and the caption are further apart than the terminal is wide, the item is what
// must show.
std::string left_out(const Match& m, const std::vector<Cells>& need, int cols, int rows,
                     int screen_rows) {
    for (const Cells& c : need) {
        if (c.what == "the current caption" &&
            std::max(c.right, need[0].right) - std::min(c.left, need[0].left) >= cols)
            continue;
        if (!(c.left >= m.left && c.right < m.left + std::min(cols, 80) && c.top >= m.top &&
              c.bottom < m.top + std::min(rows, screen_rows)))
            return c.what + " (" + std::to_string(c.left) + "-" + std::to_string(c.right) + ", " +
                   std::to_string(c.top) + "-" + std::to_string(c.bottom) +
                   ") lies outside the window at " + std::to_string(m.left) + "," +
                   std::to_string(m.top);
    }
    return "";
}

// Waits until the terminal shows a window of `r` holding `need` (the last frame of a
// piece may match before the window has followed it to the prompt); returns where.
Match wait_for_window(Terminal& t, const Replayed& r, const Cells& loose = {},
                      const std::vector<Cells>& need = {}) {
    Match m;
    auto last = std::chrono::steady_clock::now() - 1s;
    t.run.wait_for([&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - last < 150ms) return false;
        last = now;
        m = find_window(t.model(), t.cols(), t.rows(), r, loose);
        return m.differ <= 5 && left_out(m, need, t.cols(), t.rows(), r.rows).empty();
    });
    return m;
}

std::string mouse_report(int col, int row, bool press) {
    return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) +
           (press ? "M" : "m");
}

pty_child::Options reader_options(int cols, int rows) {
    pty_child::Options o;
    o.argv = {NOCTURNIX, issue_without_pictures()};
    o.cols = cols;
    o.rows = rows;
    o.env = {{"TERM", "xterm-256color"},
             {"COLORTERM", "truecolor"},
             {"LC_ALL", "C.UTF-8"},
             {"NOCTURNIX_BLINK", "terminal"}};
    o.unset_env = {"NOCTURNIX_CHARSET", "NOCTURNIX_NO_MOUSE", "NOCTURNIX_COLORS"};
    return o;
}

void play_session(int cols, int rows) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    Terminal t(cols, rows);
    ASSERT_TRUE(t.run.start(reader_options(cols, rows)));

    std::vector<Step> steps = {
        {"the chooser", "wait 500", "", "", Screen::kChooser},
        {"design 1", "key 1;wait 8000", "1", "", Screen::kMenu},
    };
    const char* captions[] = {"Logos",   "Poems1", "Poems2", "Poems3", "Poems4",
                              "Stories", "ANSi",   "MENUS",  "Credits"};
    for (const char* caption : captions)
        steps.push_back({caption, "key Right;wait 1500", "\x1b[C", "", Screen::kMenu});
    for (const char* caption : captions)
        steps.push_back({caption, "", "", caption, Screen::kMenu});
    const std::vector<Step> rest = {
        {"design 2 from MENUS", "", "", "MENUS", Screen::kMenu},
        {"design 2", "key Down;key Enter;wait 1500", "\x1b[B\r", "", Screen::kMenu},
        {"Poems1's box", "", "", "Poems1", Screen::kMenu},
        {"a poem", "key Enter;wait 1500", "\r", "", Screen::kArticle},
        {"the poem's end", "key End;wait 500", "\x1b[F", "", Screen::kArticle},
        {"back to the menu", "key Esc;wait 1500", "\x1b", "", Screen::kMenu},
        {"Logos", "key Left;wait 1500", "\x1b[D", "", Screen::kMenu},
        {"a logo to its prompt", "key Enter;wait 20000", "\r", "", Screen::kArt},
        {"back from the art", "key x;wait 1500", "x", "", Screen::kMenu},
        {"the closing screen", "key Esc;wait 8000", "\x1b", "", Screen::kCloser},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());

    std::string script;
    Match window;
    Replayed shown;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.click.empty()) {
            // A click on the caption where the terminal shows it; the window is moved
            // by hand (Shift+Left/Right) where it does not.
            int row = 0;
            const int col = shown.find(step.click, &row, shown.number("TBLOCY") - 1);
            ASSERT_GE(col, 0) << step.click;
            const int width = std::min(cols, 80);
            for (int moves = 0; col < window.left || col + 1 >= window.left + width; ++moves) {
                ASSERT_LT(moves, 10) << "the window did not move to " << step.click;
                const int before = window.left;
                t.run.type(col < window.left ? "\x1b[1;2D" : "\x1b[1;2C");
                t.run.wait_for([&] {
                    window = find_window(t.model(), cols, rows, shown, {});
                    return window.left != before && window.differ <= 5;
                });
            }
            const int x = col + 1 - window.left + (cols - width) / 2;
            const int y = row - window.top + (rows - std::min(rows, shown.rows)) / 2;
            t.run.type(mouse_report(x, y, true) + mouse_report(x, y, false));
            script +=
                ";click " + std::to_string(col + 2) + " " + std::to_string(row + 1) + ";wait 1500";
        } else {
            script += (script.empty() ? "" : ";") + step.replay;
            t.run.type(step.typed);
        }
        shown = replay(script);
        ASSERT_GT(shown.rows, 0);
        const std::vector<Cells> need = needed(step.screen, shown);
        window = wait_for_window(t, shown, step.screen == Screen::kArt ? need[0] : Cells{}, need);
        ASSERT_LE(window.differ, 5) << "the terminal shows no window of the replay's screen";
        EXPECT_EQ(left_out(window, need, cols, rows, shown.rows), "");
    }
    t.run.type("x");
    const int status = t.run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// From 80x50 down to 80x24 and back while a box opens and while an art piece plays, a
// key typed meanwhile: afterwards the terminal shows exactly the replay's screen (no
// stale cell), in which the key has acted.
TEST(WindowSession, AResizeMidAnimationAndMidArtLeavesNoStaleCellAndLosesNoKey) {
    Terminal t(80, 50);
    ASSERT_TRUE(t.run.start(reader_options(80, 50)));
    std::string script = "key 1;wait 8000";
    t.run.type("1");
    ASSERT_LE(wait_for_window(t, replay(script)).differ, 5) << "no main menu";

    const struct {
        const char* what;
        std::string typed, during, replay;
        Screen screen;
    } steps[] = {
        {"a box opening", "\x1b[C", "\x1b[B", "key Right;key Down;wait 1500", Screen::kMenu},
        {"an art piece", "\r", "", "key Enter;wait 20000", Screen::kArt},
        {"back from the art", "x", "", "key x;wait 1500", Screen::kMenu},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        t.run.type(step.typed);
        t.run.drain(30ms);
        t.resize(80, 24);
        t.run.type(step.during);
        t.run.drain(150ms);
        t.resize(80, 50);
        script += ";" + step.replay;
        const Replayed shown = replay(script);
        const std::vector<Cells> need = needed(step.screen, shown);
        const Match m = wait_for_window(t, shown, step.screen == Screen::kArt ? need[0] : Cells{});
        EXPECT_LE(m.differ, 5) << "stale cells, or a lost key";
    }
    t.run.signal(SIGTERM);
    t.run.finish();
}

TEST(WindowSession, At80x24) {
    play_session(80, 24);
}

TEST(WindowSession, At80x25) {
    play_session(80, 25);
}

TEST(WindowSession, At60x20) {
    play_session(60, 20);
}

} // namespace
