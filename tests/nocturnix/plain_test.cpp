// The plain reader as a person with a screen reader uses it: a whole session typed in
// a pseudo-terminal, and what the terminal received.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program/catalogue.h"
#include "tests/support/pty_child.h"
#include "tools/descriptions/descriptions.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct Source {
    int item = 0;
    std::string title, author, body; // body: the text after the header, as in the file
};

// The article sources, by Item number.
std::map<int, Source> article_sources() {
    std::map<int, Source> out;
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "content/articles")) {
        const std::string name = entry.path().filename().string();
        Source s;
        s.item = std::stoi(name.substr(0, 2));
        const std::string text = read(entry.path());
        const size_t title_end = text.find('\n');
        const size_t author_end = text.find('\n', title_end + 1);
        s.title = text.substr(7, title_end - 7);                           // "Title: "
        s.author = text.substr(title_end + 9, author_end - title_end - 9); // "Author: "
        s.body = text.substr(author_end + 2);                              // after the blank line
        out[s.item] = s;
    }
    return out;
}

// The place (section, item) of Item number n.
std::pair<int, int> place_of(int n) {
    for (int s = 1; s <= kSections; ++s)
        if (n < item_number(s, 1) + NumSelect[s - 1]) return {s, n - item_number(s, 1) + 1};
    return {0, 0};
}

// Types commands into the plain reader and waits for each answer to end in a prompt.
class PlainSession {
  public:
    explicit PlainSession(int rows = 24) {
        pty_child::Options options;
        options.argv = {NOCTURNIX, "--plain"};
        options.dir = ISSUE_DIR;
        options.rows = rows;
        options.env = {{"LANG", "C.UTF-8"}};
        options.unset_env = {"LC_ALL", "LC_CTYPE", "NOCTURNIX_PLAIN", "NOCTURNIX_CHARSET"};
        started_ = child_.start(options) && wait_prompt(0);
    }
    bool started() const { return started_; }

    // Types one line; returns what the reader answered (the typed line's echo included).
    std::string command(const std::string& line) {
        const size_t from = child_.output().size();
        if (!child_.type(line + "\r") || !wait_prompt(from))
            return "(no prompt after " + line + ")";
        return child_.output().substr(from);
    }
    int quit() {
        child_.type("q\r");
        return child_.finish();
    }
    const std::string& transcript() const { return child_.output(); }

  private:
    bool wait_prompt(size_t from) {
        static const std::regex kPrompt(
            R"((Section, 1 to 9: |, or b for the sections: |\(line \d+ of \d+\): )$)");
        return child_.wait_for([&] {
            const std::string& out = child_.output();
            return out.size() > from &&
                   std::regex_search(out.substr(out.size() - std::min<size_t>(out.size(), 80)),
                                     kPrompt);
        });
    }
    pty_child::Child child_;
    bool started_ = false;
};

// Every item of every section by its numbers alone, every article read to its end
// with Enter: the terminal gets no escape byte, each article's text verbatim and in
// menu order, each art item's words.
TEST(PlainReader, EverySectionAndItemByNumbers) {
    const std::map<int, Source> sources = article_sources();
    std::vector<descriptions::Description> described;
    std::string error;
    ASSERT_TRUE(
        descriptions::load(std::string(SOURCE_DIR) + "/content/descriptions.txt", described, error))
        << error;

    PlainSession session;
    ASSERT_TRUE(session.started()) << session.transcript();
    int articles = 0;
    for (int s = 1; s <= kSections; ++s) {
        const std::string list = session.command(std::to_string(s));
        ASSERT_NE(list.find(std::string(TBStrings[s - 1]) + ", " +
                            std::to_string(NumSelect[s - 1]) + " items:"),
                  std::string::npos)
            << list;
        for (int t = 1; t <= NumSelect[s - 1]; ++t) {
            const int n = item_number(s, t);
            std::string answer = session.command(std::to_string(t));
            if (auto found = sources.find(n); found != sources.end()) {
                ++articles;
                EXPECT_NE(list.find(std::to_string(t) + ". " + SELStrings[s - 1][t - 1] + ", by " +
                                    found->second.author),
                          std::string::npos)
                    << list;
                for (int pages = 0; answer.find("\nEnd of ") == std::string::npos; ++pages) {
                    ASSERT_LT(pages, 100) << answer;
                    answer += session.command("");
                }
                EXPECT_NE(answer.find("End of " + found->second.title + "."), std::string::npos);
                continue;
            }
            // An art item: one line of what it shows.
            const descriptions::Description* d =
                s == 9 ? descriptions::find(described, "pictures/menu" + std::to_string(t) + ".pic")
                : n == 12 ? descriptions::find(described, "ZEB6.DAT")
                          : descriptions::find_ansi(described, n);
            ASSERT_NE(d, nullptr) << "item " << n;
            EXPECT_NE(answer.find(d->title + ", "), std::string::npos) << answer;
            EXPECT_NE(answer.find(" by " + d->artist + ": " + d->shows + "\r\n"), std::string::npos)
                << answer;
        }
        session.command("b");
    }
    EXPECT_EQ(articles, static_cast<int>(sources.size()));
    EXPECT_EQ(session.quit(), 0);

    const std::string& raw = session.transcript();
    EXPECT_EQ(raw.find('\x1b'), std::string::npos);
    EXPECT_NE(raw.find("Thanks for reading NOCTURNIX #5 \u25A0 'ZORVANTHELMIX'"),
              std::string::npos);

    // The text as read: line ends as written, the "more" prompts and their Enter out.
    std::string text = std::regex_replace(raw, std::regex("\r\n"), "\n");
    text = std::regex_replace(
        text, std::regex(R"(Enter for more, b to go back \(line \d+ of \d+\): \n)"), "");
    size_t at = 0;
    for (const auto& [n, source] : sources) {
        const std::string heading = "\n" + source.title + "\nby " + source.author + "\n";
        const size_t start = text.find(heading, at);
        ASSERT_NE(start, std::string::npos) << "item " << n << " missing or out of order";
        const size_t body = text.find("\n\n", start + heading.size() - 1);
        ASSERT_NE(body, std::string::npos);
        EXPECT_EQ(text.compare(body + 2, source.body.size(), source.body), 0)
            << "item " << n << " (" << source.title << ") is not verbatim";
        at = body + 2 + source.body.size();
    }
}

// "/word": a word in exactly one article opens it at its line, also when searched
// again from that article; a word in none says so.
TEST(PlainReader, FindsTheNextArticleWithAWord) {
    const std::map<int, Source> sources = article_sources();
    // The longest word of the texts that only one article holds, and that article.
    std::string word;
    int owner = 0;
    for (const auto& [n, source] : sources) {
        std::istringstream words(source.body);
        for (std::string w; words >> w;) {
            w.erase(std::remove_if(w.begin(), w.end(),
                                   [](unsigned char c) { return !std::isalpha(c); }),
                    w.end());
            if (w.size() <= word.size()) continue;
            int holders = 0;
            for (const auto& [m, other] : sources)
                holders +=
                    lower(other.title + "\n" + other.author + "\n" + other.body).find(lower(w)) !=
                    std::string::npos;
            if (holders == 1) word = w, owner = n;
        }
    }
    ASSERT_FALSE(word.empty());
    const auto [s, t] = place_of(owner);
    const std::string found =
        "Found \"" + word + "\" in " + TBStrings[s - 1] + ", item " + std::to_string(t) + ", line ";

    PlainSession session;
    ASSERT_TRUE(session.started());
    std::string answer = session.command("/" + lower(word));
    EXPECT_NE(answer.find("Found \"" + lower(word) + "\" in " + TBStrings[s - 1] + ", item " +
                          std::to_string(t) + ", line "),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find(sources.at(owner).title + "\r\n"), std::string::npos);
    // The page starts at the line that holds the word.
    const size_t line_at = answer.find("lines.\r\n\r\n");
    ASSERT_NE(line_at, std::string::npos) << answer;
    const std::string first_line =
        answer.substr(line_at + 10, answer.find("\r\n", line_at + 10) - line_at - 10);
    EXPECT_NE(lower(first_line).find(lower(word)), std::string::npos) << first_line;

    // From that article on, round the issue, the next one is that article again.
    answer = session.command("/" + word);
    EXPECT_NE(answer.find(found), std::string::npos) << answer;

    answer = session.command("/qzxwvj");
    EXPECT_NE(answer.find("No article holds \"qzxwvj\"."), std::string::npos) << answer;
    EXPECT_EQ(session.quit(), 0);
    EXPECT_EQ(session.transcript().find('\x1b'), std::string::npos);
}

// Whatever is typed goes back out without control bytes: an arrow key's escape
// sequence in a search or a command is not replayed to the terminal.
TEST(PlainReader, TypedEscapesDoNotComeBack) {
    PlainSession session;
    ASSERT_TRUE(session.started());
    // The terminal's own echo of the line is not the reader's: only its answer counts.
    for (const std::string& typed : {std::string("\x1b[A"), std::string("/\x1b[31mred")}) {
        std::string answer = session.command(typed);
        answer.erase(0, answer.find("\r\n")); // the terminal's echo of the line
        EXPECT_EQ(answer.find('\x1b'), std::string::npos) << typed;
        EXPECT_NE(answer.find('?'), std::string::npos) << answer;
    }
    EXPECT_EQ(session.quit(), 0);
}

// NOCTURNIX_PLAIN=1 does what --plain does; another value, or a value the terminal's
// variables do not take, is refused before anything is drawn; without a terminal the
// session reads its commands until they end.
TEST(PlainReader, ByTheEnvironmentAndWithoutATerminal) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        bool stdin_null;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"NOCTURNIX_PLAIN=1", {{"NOCTURNIX_PLAIN", "1"}}, false, 0, "the plain reader."},
        {"a bad value",
         {{"NOCTURNIX_PLAIN", "yes"}},
         false,
         2,
         "NOCTURNIX_PLAIN=yes: use 1 or 0 (or leave it unset)"},
        {"the full screen, a bad NOCTURNIX_NO_MOUSE",
         {{"NOCTURNIX_PLAIN", "0"}, {"NOCTURNIX_NO_MOUSE", "yes"}},
         false,
         2,
         "NOCTURNIX_NO_MOUSE=yes: use 1 or 0"},
        {"plain, a bad NOCTURNIX_CHARSET",
         {{"NOCTURNIX_PLAIN", "1"}, {"NOCTURNIX_CHARSET", "latin1"}},
         false,
         2,
         "NOCTURNIX_CHARSET=latin1: use utf8"},
        {"no terminal, empty input",
         {{"NOCTURNIX_PLAIN", "1"}},
         true,
         0,
         "Thanks for reading NOCTURNIX #5"},
    };
    for (const Case& c : cases) {
        pty_child::Options options;
        options.argv = {NOCTURNIX};
        options.dir = ISSUE_DIR;
        options.env = c.env;
        options.unset_env = {"NOCTURNIX_NO_MOUSE", "NOCTURNIX_CHARSET", "NOCTURNIX_COLORS",
                             "NOCTURNIX_BLINK"};
        std::erase_if(options.unset_env, [&c](const std::string& n) { return c.env.count(n); });
        options.stdin_null = c.stdin_null;
        options.stdout_pipe = c.stdin_null;
        pty_child::Child child;
        ASSERT_TRUE(child.start(options)) << c.name;
        if (!c.stdin_null && c.status == 0) {
            EXPECT_TRUE(child.read_until("Section, 1 to 9: ")) << c.name << child.output();
            child.type("q\r");
        }
        const int status = child.finish();
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.name;
        EXPECT_NE((child.output() + child.piped()).find(c.says), std::string::npos)
            << c.name << ": " << child.output() << child.piped();
        EXPECT_EQ((child.output() + child.piped()).find('\x1b'), std::string::npos) << c.name;
    }
}

} // namespace
