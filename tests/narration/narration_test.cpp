// What a screen reader is told: the words for each screen of the real issue, played
// headless through the whole reader, and the words without a data file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "program/catalogue.h"
#include "program/state.h"
#include "tools/narration/narration.h"
#include "tests/reader/reader_fixture.h"

namespace {

const std::string kIssue = ISSUE_DIR;

class Narration : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::vector<descriptions::Description> art;
        std::string error;
        ASSERT_TRUE(descriptions::load(kIssue + "/descriptions.txt", art, error)) << error;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(kIssue.c_str()), 0);
        catalogue = new narration::Catalogue(narration::read_catalogue(std::move(art)));
        ASSERT_EQ(chdir(here), 0);
    }
    static void TearDownTestSuite() { delete catalogue; }

    // The words for the screen a script leaves.
    static narration::Words after(const std::string& keys, int64_t settle_ms) {
        fixture::play(kIssue, keys, true, settle_ms);
        return narration::screen_words(*catalogue);
    }

    static narration::Catalogue* catalogue;
};
narration::Catalogue* Narration::catalogue = nullptr;

// Each screen as the person meets it: the chooser's line, the highlighted item with
// its title and author from the record (or its art's words), the opened article, an
// art piece playing and at its prompt, the closing prompt.
TEST_F(Narration, SaysWhatEachScreenShows) {
    const std::string poems2 = "key 1;wait 500;key Right;key Right;key Right;key Down;key Down";
    struct Case {
        std::string keys;
        int64_t settle_ms;
        const char* said;
        const char* detail_starts; // the start of the text alternative
    };
    const Case cases[] = {
        {"wait 100", 1000, "Menu design 1 of 8: Midnight Circuit - Vexkirra [UMBRA]",
         "Choose a menu design"},
        {"key Up;wait 100", 1000, "Menu design 8 of 8: Silver Screen - Tidewhisper [NCX]",
         "Choose"},
        {"key 1;wait 500", 1000, "Credits, item 1 of 4: Introduction, by Nightjar", ""},
        {poems2, 1000, "Poems2, item 3 of 11: Ninety Baud Heart, by Old Static", ""},
        {poems2 + ";key Enter;wait 200", 1000, "article: Ninety Baud Heart, by Old Static",
         "Ninety Baud Heart, by Old Static\n\nMy heart runs at ninety baud,\n"},
        {"key 1;wait 500;key Right", 1000,
         "Logos, item 1 of 8: Midnight Circuit logo, by Vexkirra, art",
         "Midnight Circuit logo, by Vexkirra: NOCTURNIX in sharp"},
        {"key 1;wait 500;key Right;key Up", 1000,
         "Logos, item 8 of 8: Lighthouse, by Tidewhisper, picture",
         "Lighthouse, by Tidewhisper: A red and white lighthouse"},
        {"key 1;wait 500;key Left", 1000,
         "MENUS, item 1 of 8: Midnight Circuit (By Vexkirra [UMBRA]), menu design",
         "Midnight Circuit, by Vexkirra: A circuit board"},
        {"key 1;wait 500;key Right;key Enter", 20,
         "art: Midnight Circuit logo, by Vexkirra, playing",
         "Midnight Circuit logo, by Vexkirra: NOCTURNIX"},
        {"key 1;wait 500;key Right;key Enter;wait 3000", 1000,
         "art: Midnight Circuit logo, by Vexkirra, press a key to go back",
         "Midnight Circuit logo"},
        {"key 1;wait 500;key Esc;wait 3000", 1000, "Press a key to quit!", ""},
        {"key 1;wait 500;key Esc;wait 3000;key x", 1000, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const narration::Words w = after(c.keys, c.settle_ms);
        EXPECT_EQ(w.said, c.said);
        if (*c.detail_starts == 0)
            EXPECT_EQ(w.detail, "");
        else
            EXPECT_EQ(w.detail.substr(0, std::string(c.detail_starts).size()), c.detail_starts);
    }
}

// The article's text is the whole article, line by line, without the screen's frame.
TEST_F(Narration, AnArticleIsOfferedWholeAsPlainText) {
    const narration::Words w = after("key 1;wait 500;key Enter;wait 200", 1000);
    EXPECT_EQ(w.said, "article: Introduction, by Nightjar");
    size_t lines = 0;
    for (char c : w.detail)
        lines += c == '\n';
    EXPECT_EQ(lines, static_cast<size_t>(state.lastline) + 2);
    for (const char* box : {"\u2550", "\u2551", "\u2554", "\u2588", "\u2591"})
        EXPECT_EQ(w.detail.find(box), std::string::npos) << box;
}

TEST_F(Narration, PicturesAreNamedByTheirWords) {
    const narration::Words w = narration::picture_words(*catalogue, "ZEB6.DAT");
    EXPECT_EQ(w.said, "picture: Lighthouse, by Tidewhisper");
    EXPECT_EQ(w.detail.rfind("Lighthouse, by Tidewhisper: A red and white lighthouse", 0), 0u);
    EXPECT_EQ(narration::picture_words(*catalogue, "ZEB9.DAT"), (narration::Words{"picture", ""}));
}

// Without a data file the items are named by their captions; nothing is invented.
TEST(NarrationWithoutData, ItemsFallBackToTheirCaptions) {
    char tmpl[] = "/tmp/nocturnix-narration-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const narration::Catalogue catalogue = narration::read_catalogue({});
    ASSERT_EQ(chdir(here), 0);
    rmdir(dir.c_str());
    EXPECT_EQ(narration::item_words(catalogue, 4, 3),
              std::string("Poems2, item 3 of 11: ") + SELStrings[3][2]);
    EXPECT_EQ(narration::item_words(catalogue, 2, 1),
              "Logos, item 1 of 8: " + std::string(SELStrings[1][0]) + ", art");
    EXPECT_EQ(narration::item_words(catalogue, 4, 12), "");
    EXPECT_EQ(narration::item_words(catalogue, 0, 1), "");
}

} // namespace
