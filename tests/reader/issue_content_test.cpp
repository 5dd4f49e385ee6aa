// The issue as built: every article opens with its title, author and text, and every
// ANSI piece draws, from the real ZEB1.DAT through the whole reader.
#include <cstring>
#include <set>

#include "tests/reader/reader_fixture.h"

namespace {

using fixture::play;
using fixture::text;
using fixture::trimmed;

const std::string kIssue = ISSUE_DIR;

// Keys from the main menu of design 1 to section s, item t, and Enter.
std::string choose(int s, int t) {
    std::string keys = "key 1;wait 500;";
    for (int i = 1; i < s; ++i)
        keys += "key Right;";
    for (int i = 1; i < t; ++i)
        keys += "key Down;";
    return keys + "wait 3000;key Enter;wait 100";
}

bool is_article(int s, int t) {
    return item_kind(item_number(s, t)) == ItemKind::kArticle;
}
bool is_ansi(int s, int t) {
    return item_kind(item_number(s, t)) == ItemKind::kAnsi;
}

int non_blank_cells(const replay::ReplayResult& r, int first_row, int last_row) {
    int n = 0;
    for (int row = first_row; row <= last_row; ++row)
        for (int col = 1; col <= 80; ++col)
            if (fixture::char_at(r, col, row) != ' ' && fixture::char_at(r, col, row) != 0) ++n;
    return n;
}

TEST(TheIssue, EveryArticleOpensWithTitleAuthorAndText) {
    int articles = 0;
    std::set<std::string> titles;
    for (int s = 1; s <= kSections; ++s)
        for (int t = 1; t <= NumSelect[s - 1]; ++t) {
            if (!is_article(s, t)) continue;
            SCOPED_TRACE(std::string(TBStrings[s - 1]) + " item " + std::to_string(t));
            const auto r = play(kIssue, choose(s, t));
            ASSERT_EQ(r.mode, 3);
            EXPECT_EQ(state.article, item_number(s, t));
            const std::string title = trimmed(text(r, 3, 32, 62));
            EXPECT_FALSE(title.empty());
            EXPECT_FALSE(trimmed(text(r, 2, 32, 62)).empty()) << "author";
            // The title starts with the item's caption (an Untitled may add to it).
            const std::string caption = SELStrings[s - 1][t - 1];
            EXPECT_EQ(title.substr(0, caption.size()), caption);
            // Every article has a title of its own: one "Untitled" is a choice, two read
            // as unfinished.
            EXPECT_TRUE(titles.insert(title).second) << "a second article titled " << title;
            EXPECT_GT(non_blank_cells(r, 5, 21), 40) << "text";
            EXPECT_GE(state.lastline, 5);
            ++articles;
        }
    EXPECT_EQ(articles, 51);
}

TEST(TheIssue, EveryAnsiPieceDraws) {
    int pieces = 0;
    for (int s = 1; s <= kSections; ++s)
        for (int t = 1; t <= NumSelect[s - 1]; ++t) {
            if (!is_ansi(s, t)) continue;
            SCOPED_TRACE(std::string(TBStrings[s - 1]) + " item " + std::to_string(t));
            // The largest piece (17 KB) plays for about 1.5 s at the console's pace.
            const auto r = play(kIssue, choose(s, t) + ";wait 2000");
            const int rows = s <= 2 ? 25 : 50;
            ASSERT_EQ(r.rows, rows);
            EXPECT_EQ(text(r, rows, 35, 45), "PRESS A KEY");
            EXPECT_GT(non_blank_cells(r, 1, rows - 1), 150) << "the art";
            EXPECT_NE(text(r, 1, 1, 7), "ERROR: ");
            ++pieces;
        }
    EXPECT_EQ(pieces, 16);
}

} // namespace
