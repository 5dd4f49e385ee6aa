// The environment variables the programs read, and where a person reads about them:
// each has one row of the README's table and one entry in the ENVIRONMENT section of
// the man page of each program that reads it, and nothing documented is gone from the
// code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every name "NOCTURNIX_..." written as a string in the C++ sources of these folders:
// the variables their code reads.
std::set<std::string> variables_read(const std::vector<std::string>& folders) {
    static const std::regex kName("\"(NOCTURNIX_[A-Z_]+)\"");
    std::set<std::string> names;
    for (const std::string& folder : folders)
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(fs::path(SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string text = read(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it)
                names.insert((*it)[1]);
        }
    return names;
}

// What the reader, ansiview and the other programs are built from (not the tests and
// the benchmarks).
const std::vector<std::string> kReaderFolders = {
    "platform", "hosts",   "program", "display",         "pointer",      "menu",
    "reader",   "viewers", "core",    "tools/nocturnix", "tools/vgashow"};
const std::vector<std::string> kAnsiviewFolders = {"platform", "hosts", "tools/ansiview"};
const std::vector<std::string> kAllFolders = {"platform", "hosts",  "program", "display", "pointer",
                                              "menu",     "reader", "viewers", "core",    "tools"};

// The variables of a man page's ENVIRONMENT section, each entry counted.
std::map<std::string, int> man_page_entries(const std::string& page) {
    std::map<std::string, int> entries;
    std::istringstream in(read(fs::path(SOURCE_DIR) / page));
    std::string line, before;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) inside = line == ".SH ENVIRONMENT";
        if (inside && before == ".TP" && line.rfind(".B NOCTURNIX_", 0) == 0)
            ++entries[line.substr(3)];
        before = line;
    }
    return entries;
}

TEST(EnvironmentDocs, EachVariableHasOneRowOfTheReadmesTable) {
    const std::string readme = read(fs::path(SOURCE_DIR) / "README.md");
    const std::set<std::string> read_anywhere = variables_read(kAllFolders);
    // The platform reads the speed variable: a scan that finds nothing stops here.
    ASSERT_EQ(read_anywhere.count("NOCTURNIX_OUTPUT_SPEED"), 1u);
    for (const std::string& name : read_anywhere) {
        // Named once in the README, there with its values: as the first cell of a row.
        size_t count = 0;
        for (size_t at = readme.find(name); at != std::string::npos; at = readme.find(name, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << name;
        EXPECT_NE(readme.find("\n| `" + name + "` |"), std::string::npos) << name;
    }
    // No row for a variable the code no longer reads.
    static const std::regex kRow("\n\\| `(NOCTURNIX_[A-Z_]+)` \\|");
    for (std::sregex_iterator it(readme.begin(), readme.end(), kRow), end; it != end; ++it)
        EXPECT_EQ(read_anywhere.count((*it)[1]), 1u) << (*it)[1];
}

TEST(EnvironmentDocs, EachManPageHasOneEntryForEachVariableItsProgramReads) {
    struct Page {
        const char* path;
        const std::vector<std::string>& folders;
    };
    for (const Page& page : {Page{"tools/nocturnix/nocturnix.1", kReaderFolders},
                             Page{"tools/ansiview/ansiview.1", kAnsiviewFolders}}) {
        const std::map<std::string, int> entries = man_page_entries(page.path);
        const std::set<std::string> read_there = variables_read(page.folders);
        for (const std::string& name : read_there) {
            const auto it = entries.find(name);
            EXPECT_TRUE(it != entries.end() && it->second == 1) << page.path << ": " << name;
        }
        for (const auto& [name, count] : entries)
            EXPECT_EQ(read_there.count(name), 1u) << page.path << " names " << name;
    }
}

} // namespace
