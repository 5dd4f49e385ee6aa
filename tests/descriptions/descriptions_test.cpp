// content/descriptions.txt: how it is read, and that it describes every picture of
// the issue, and nothing that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/init.h"
#include "core/init.h"
#include "program/catalogue.h"
#include "tools/descriptions/descriptions.h"
#include "tools/descriptions/item_art.h"
#include "tools/descriptions/item_art.h"

namespace {

namespace fs = std::filesystem;
using descriptions::Description;

TEST(Descriptions, ReadsEntriesAndRefusesBrokenOnes) {
    std::vector<Description> read;
    std::string error;
    ASSERT_TRUE(descriptions::parse("# a note\n\nansi/05-a.ans\nTitle: A logo\nArtist: Someone\n"
                                    "Shows: Letters\n  over a moon.\n\nZEB6.DAT\r\nTitle: Sea\r\n"
                                    "Artist: T\r\nShows: Waves.",
                                    "d.txt", read, error))
        << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].source, "ansi/05-a.ans");
    EXPECT_EQ(read[0].title, "A logo");
    EXPECT_EQ(read[0].artist, "Someone");
    EXPECT_EQ(read[0].shows, "Letters   over a moon.");
    EXPECT_EQ(read[1].shows, "Waves.");
    EXPECT_EQ(descriptions::find_ansi(read, 5), &read[0]);
    EXPECT_EQ(descriptions::find_ansi(read, 6), nullptr);
    EXPECT_EQ(descriptions::find(read, "ZEB6.DAT"), &read[1]);

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a.ans\nTitle: T\nArtist: A\n\n", "d.txt:4: a.ans: missing \"Shows:\""},
        {"a.ans\nTitle: T\nArtist: A", "d.txt:3: a.ans: missing \"Shows:\""},
        {"a.ans\nArtist: A\nTitle: T\nShows: S\n", "d.txt:2: a.ans: expected \"Title:\""},
        {"a.ans\nTitle: T\nArtist: \nShows: S\n", "d.txt:3: a.ans: empty \"Artist:\""},
        {"a.ans\nTitle: T\nArtist: A\nShows: S\n\na.ans\nTitle: T\nArtist: A\nShows: S\n",
         "d.txt:6: a.ans is described twice"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(descriptions::parse(c.text, "d.txt", read, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Every ANSI piece, full-screen picture and VGA picture has its words; every entry
// names a piece that exists; an artist a menu caption names is the one described.
TEST(Descriptions, DescribeEveryPictureOfTheIssue) {
    std::vector<Description> all;
    std::string error;
    const fs::path content = fs::path(SOURCE_DIR) / "content";
    ASSERT_TRUE(descriptions::load((content / "descriptions.txt").string(), all, error)) << error;

    std::set<std::string> pieces = {"ZEB4.DAT", "ZEB5.DAT", "ZEB6.DAT"};
    for (const char* folder : {"ansi", "pictures"})
        for (const auto& entry : fs::directory_iterator(content / folder))
            if (entry.path().extension() == ".ans" || entry.path().extension() == ".pic")
                pieces.insert(std::string(folder) + "/" + entry.path().filename().string());
    std::set<std::string> described;
    for (const Description& d : all) {
        described.insert(d.source);
        EXPECT_GE(d.shows.size(), 40u) << d.source << ": say what it shows";
        for (char c : d.title + d.artist + d.shows)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << d.source;
    }
    EXPECT_EQ(described, pieces);

    // Every item that is no article has its words; an artist its caption names ("By
    // Vexkirra", "Saltmarsh Dist Site (by Mothwing)", "Deep Water (By Ophidia [UMBRA])")
    // is the one described.
    InitVars();
    for (int s = 1; s <= kSections; ++s)
        for (int t = 1; t <= NumSelect[s - 1]; ++t) {
            const std::string caption = SELStrings[s - 1][t - 1];
            const Description* d = descriptions::describe_item(all, s, t);
            EXPECT_EQ(d == nullptr, item_kind(item_number(s, t)) == ItemKind::kArticle) << caption;
            const size_t by = caption.find("y ");
            if (!d || by == std::string::npos || (caption[by - 1] != 'B' && caption[by - 1] != 'b'))
                continue;
            EXPECT_EQ(caption.compare(by + 2, d->artist.size(), d->artist), 0)
                << caption << " vs " << d->artist;
        }
}

} // namespace
