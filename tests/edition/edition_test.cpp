// The edition writer: the e-book holds every article and lists every item in menu
// order; what it refuses, and that a refusal changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/edition/issue_model.h"
#include "tools/edition/pages.h"
#include "tools/edition/writers.h"

namespace {

namespace fs = std::filesystem;

// The whole file, read as bytes with no newline translation.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The article folder, the description file, the image folder and the issue folder, in this order.
// Only the description file changes, so a test can pass a cut copy.
edition::Inputs inputs(const std::string& descriptions = SOURCE_DIR "/content/descriptions.txt") {
    return {SOURCE_DIR "/content/articles", descriptions, BINARY_DIR "/edition-images",
            BINARY_DIR "/issue"};
}

// The entries of a zip archive, in order, with their bytes and whether they are stored.
struct Entry {
    std::string name, bytes;
    bool stored = false;
};
std::vector<Entry> unzip(const std::string& path) {
    std::vector<Entry> out;
    int error = 0;
    // If the archive cannot be opened, an empty list comes back, which the first test's
    // ASSERT_FALSE reports.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        // The string is sized to the entry first, and zip_fread then fills it in place. An entry
        // counts as stored when its compression method is ZIP_CM_STORE.
        Entry entry{stat.name, std::string(stat.size, '\0'), stat.comp_method == ZIP_CM_STORE};
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, entry.bytes.data(), stat.size);
        zip_fclose(file);
        out.push_back(entry);
    }
    zip_close(zip);
    return out;
}

TEST(Edition, TheBookHoldsEveryArticleAndListsEveryItem) {
    const std::vector<Entry> entries = unzip(BOOK);
    ASSERT_FALSE(entries.empty()) << BOOK;
    // An EPUB must begin with an uncompressed mimetype entry that holds exactly
    // "application/epub+zip".
    EXPECT_EQ(entries[0].name, "mimetype");
    EXPECT_TRUE(entries[0].stored);
    EXPECT_EQ(entries[0].bytes, "application/epub+zip");
    std::map<std::string, std::string> files;
    // The entries are keyed by name. Below, operator[] inserts an empty string for a missing name,
    // so a page absent from the book shows up as empty.
    for (const Entry& e : entries)
        files[e.name] = e.bytes;

    edition::Issue issue;
    std::string error;
    ASSERT_TRUE(edition::load_issue(inputs(), issue, error)) << error;
    const std::string& contents = files["OEBPS/nav.xhtml"];
    size_t at = 0, articles = 0;
    for (const edition::Section& section : issue.sections)
        for (const edition::Item& item : section.items) {
            // In menu order in the contents.
            const size_t listed = contents.find("href=\"" + item.page + ".xhtml\"", at);
            ASSERT_NE(listed, std::string::npos) << item.page << " missing or out of order";
            at = listed;
            const std::string& page = files["OEBPS/" + item.page + ".xhtml"];
            ASSERT_FALSE(page.empty()) << item.page;
            // Items that are not articles are picture pages. Each must show its image with an alt
            // attribute, and the book must carry the image file.
            if (item.kind != ItemKind::kArticle) {
                EXPECT_NE(page.find("<img src=\"" + item.picture.file + "\" alt=\""),
                          std::string::npos);
                EXPECT_FALSE(files["OEBPS/" + item.picture.file].empty()) << item.picture.file;
                continue;
            }
            ++articles;
            // The source's text, stanza by stanza, and nothing else between them.
            const std::string source =
                read(fs::path(SOURCE_DIR) / "content/articles" / (item.page + ".txt"));
            // The article's text starts after the first blank line. pop_back drops the final byte,
            // which is taken to be the file's closing newline.
            std::string text = source.substr(source.find("\n\n") + 2);
            text.pop_back();
            std::string expected;
            // A blank line separates stanzas. For example, "a\n\nb" gives <p>a</p> and then
            // <p>b</p>: end goes to 1, then begin goes to 3, then end goes to npos and is set to
            // 4, then begin goes to 6 and the loop stops.
            for (size_t begin = 0; begin <= text.size();) {
                size_t end = text.find("\n\n", begin);
                if (end == std::string::npos) end = text.size();
                expected += "<p>" + edition::escape(text.substr(begin, end - begin)) + "</p>\n";
                begin = end + 2;
            }
            EXPECT_NE(page.find("<div class=\"text\">\n" + expected + "</div>"), std::string::npos)
                << item.page;
        }
    size_t sources = 0;
    for (const auto& file : fs::directory_iterator(fs::path(SOURCE_DIR) / "content/articles"))
        sources += file.path().extension() == ".txt";
    // The number of articles met in menu order must equal the number of .txt sources, so no source
    // is left out of the menu.
    EXPECT_EQ(articles, sources);
}

class EditionFolder : public ::testing::Test {
  protected:
    // The folder name carries the process id, so runs going on at the same time do not share a
    // folder.
    fs::path root_ = fs::temp_directory_path() / ("edition_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(root_); }
    void TearDown() override { fs::remove_all(root_); }
};

// A folder that holds something else is left as it was; an earlier edition is
// replaced whole, so a page that is gone does not linger.
TEST_F(EditionFolder, ReplacesOnlyAnEarlierEdition) {
    edition::Issue issue;
    std::string error;
    ASSERT_TRUE(edition::load_issue(inputs(), issue, error)) << error;
    const std::string site = SOURCE_DIR "/tools/edition/site";

    const fs::path foreign = root_ / "foreign";
    fs::create_directories(foreign);
    std::ofstream(foreign / "notes.txt") << "mine";
    // A folder holding anything other than an earlier web edition is refused, and its contents
    // stay as they were.
    EXPECT_FALSE(edition::write_web(issue, site, foreign.string(), error));
    EXPECT_NE(error.find("not an earlier web edition"), std::string::npos) << error;
    EXPECT_EQ(read(foreign / "notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(foreign / "index.html"));

    const fs::path web = root_ / "web";
    ASSERT_TRUE(edition::write_web(issue, site, web.string(), error)) << error;
    // A stray file in an earlier edition must be gone after the next write, which shows the folder
    // is replaced and not merged.
    std::ofstream(web / "old-page.html") << "gone";
    ASSERT_TRUE(edition::write_web(issue, site, web.string(), error)) << error;
    EXPECT_FALSE(fs::exists(web / "old-page.html"));
    EXPECT_TRUE(fs::exists(web / "index.html"));
}

// An item without its words, or a description file that is not there, stops the
// edition with a message that names what is missing.
TEST_F(EditionFolder, RefusesAnItemWithoutItsWords) {
    std::string text = read(SOURCE_DIR "/content/descriptions.txt");
    const size_t entry = text.find("ansi/64-quiet-relay.ans\n");
    ASSERT_NE(entry, std::string::npos);
    // The erase removes the item's whole block, from its entry line through the blank line that
    // follows it.
    text.erase(entry, text.find("\n\n", entry) + 2 - entry);
    const fs::path cut = root_ / "descriptions.txt";
    std::ofstream(cut) << text;

    struct Case {
        std::string descriptions, says;
    };
    // Each message must name what is missing: the item's number and title, or the description file
    // that cannot be read.
    const Case cases[] = {
        {cut.string(), "nothing describes item 64 (The Quiet Relay US HQ (by Quillfire))"},
        {(root_ / "none.txt").string(), "none.txt: cannot be read"},
    };
    for (const Case& c : cases) {
        edition::Issue issue;
        std::string error;
        EXPECT_FALSE(edition::load_issue(inputs(c.descriptions), issue, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
