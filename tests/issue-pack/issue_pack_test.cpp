/*
 * Tests the issue packer: build_issue turns article and ANSI art sources into one data file image,
 * where UTF-8 becomes code page 437, bare line feeds become CR LF, fields end in 0xFA End markers
 * and each record starts one byte after its item's TextOff entry. Any refusal leaves the image
 * empty and names item, file and fault, while items without a source only raise warnings.
 * list_issue and text_rows read an image back as the reader does. The later tests run the
 * issue-pack command, checking exit statuses, messages and that refused runs leave every file as
 * it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program/catalogue.h"
#include "tools/issue-pack/build.h"
#include "tools/issue-pack/record.h"

namespace {

using issue_pack::build_issue;
using issue_pack::BuildResult;
using issue_pack::Source;
namespace fs = std::filesystem;

std::string article(const std::string& title, const std::string& author, const std::string& body) {
    return "Title: " + title + "\nAuthor: " + author + "\n\n" + body;
}

// Bytes of the data file from the first byte of Item number n's record.
std::string at_item(const std::string& image, int n, size_t count) {
    // Records start one byte after their stored offset, hence the + 1; TextOff[n − 1] is item n's
    // entry.
    return image.substr(static_cast<size_t>(TextOff[n - 1]) + 1, count);
}

// The data file holds `expected` from the first byte of Item number n's record on.
void expect_record(const std::string& image, int n, const std::string& expected) {
    EXPECT_EQ(at_item(image, n, expected.size()), expected) << "item " << n;
}

// Joins the errors one per line so a test can search them all at once.
std::string all_errors(const BuildResult& result) {
    std::string text;
    for (const std::string& e : result.errors)
        text += e + "\n";
    return text;
}

TEST(IssuePack, PlacesRecordsOneByteAfterTheirOffsets) {
    const BuildResult result =
        build_issue({{"13-lullaby.txt", article("Hush", "Nightjar", "line one\r\nsecond\n\tin\n")},
                     {"53-signal.txt", article("S\xC3\xA9"
                                               "ance",
                                               "Palefox", "\xE2\x96\x91 and \xC3\xA9\n")}},
                    {{"62-lantern.ans", "\x1b[1;31mHI\r\n\x1b[0m"}});
    ASSERT_TRUE(result.ok) << all_errors(result);

    EXPECT_EQ(result.image[0], '\0'); // the byte before the first record is never read
    // Title, author and body each end in 0xFA; a bare line feed becomes CR LF, an existing CR LF
    // stays as it is, and the tab passes through.
    expect_record(result.image, 13, "Hush\xFANightjar\xFAline one\r\nsecond\r\n\tin\r\n\xFA");
    // UTF-8 becomes code page 437: e acute 0x82, light shade 0xB0.
    expect_record(result.image, 53,
                  "S\x82"
                  "ance\xFAPalefox\xFA\xB0 and \x82\r\n\xFA");
    // ANSI art is copied byte for byte with a single End marker after it.
    expect_record(result.image, 62, "\x1b[1;31mHI\r\n\x1b[0m\xFA");
    // Items without a source get bare End markers, so the reader stops at once.
    EXPECT_EQ(at_item(result.image, 14, 4), std::string("\xFA\xFA\xFA\0", 4));
    EXPECT_EQ(at_item(result.image, 63, 2), std::string("\xFA\0", 2));
    // The gap after a record is filled with 0x00.
    EXPECT_EQ(result.image.substr(41, 20), std::string(20, '\0'));
    // The file ends with the record that lies last in it (item 4).
    EXPECT_EQ(result.image.size(), static_cast<size_t>(TextOff[3]) + 2);
    EXPECT_EQ(result.warnings.size(), 64u); // 67 reading items, 3 with a source
}

TEST(IssuePack, RecordMayFillItsRoomExactly) {
    // Item 13's room is 907 bytes: title, author, body and three End markers.
    const std::string fixed = article("T", "A", "");
    // A body whose record comes to total bytes: title 1, author 1, three markers and the line feed
    // grown to CR LF take 7, so 907 asks for 900 x's.
    const auto body_bytes = [](int total) {
        return std::string(static_cast<size_t>(total - 1 - 1 - 3 - 2), 'x') + "\n";
    };
    // Item 13 starts at byte 1, so with 900 x's its last x is byte 904 and its closing marker byte
    // 907.
    const BuildResult fits = build_issue({{"13-a.txt", article("T", "A", body_bytes(907))}}, {});
    ASSERT_TRUE(fits.ok) << all_errors(fits);
    // Item 14's stored offset is the byte of item 13's closing End marker.
    EXPECT_EQ(fits.image.substr(904, 7), "x\r\n\xFA\xFA\xFA\xFA");

    // One x more makes 908 bytes; the whole build is refused and no image is produced.
    const BuildResult over = build_issue({{"13-a.txt", article("T", "A", body_bytes(908))}}, {});
    ASSERT_FALSE(over.ok);
    EXPECT_NE(all_errors(over).find("record of 908 bytes does not fit its room of 907 bytes"),
              std::string::npos)
        << all_errors(over);
    EXPECT_TRUE(over.image.empty());
}

// One refused build: a label, the sources, and fragments that must each appear somewhere in the
// joined errors.
struct Refusal {
    const char* what;
    std::vector<Source> articles;
    std::vector<Source> ansi;
    std::vector<const char*> message_parts;
};

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, NameTheItemAndTheFault) {
    const Refusal& c = GetParam();
    const BuildResult result = build_issue(c.articles, c.ansi);
    ASSERT_FALSE(result.ok) << c.what;
    EXPECT_TRUE(result.image.empty());
    const std::string errors = all_errors(result);
    for (const char* part : c.message_parts)
        EXPECT_NE(errors.find(part), std::string::npos) << c.what << ": no \"" << part << "\" in\n"
                                                        << errors;
    // An item whose source was refused is not also said to have none.
    for (const std::vector<Source>* sources : {&c.articles, &c.ansi})
        for (const Source& source : *sources) {
            // atoi reads the leading Item number and stops at the '-', so 15-sleeps.txt yields
            // "item 15 (", the start a no-source warning for that item would have.
            const std::string item =
                "item " + std::to_string(std::atoi(source.name.c_str())) + " (";
            for (const std::string& warning : result.warnings)
                EXPECT_FALSE(warning.rfind(item, 0) == 0 &&
                             warning.find("no source") != std::string::npos)
                    << c.what << ": " << warning;
        }
}

// 701 bytes, 702 once its line feed becomes CR LF.
const std::string kLongBody = std::string(700, 'x') + "\n";

// Worked sizes: The Sysop Sleeps is 16 bytes, Old Static 10, the body 702 and the markers 3, so
// 731 bytes against a room of 639 is 92 over; 18000 bytes of art and a marker make 18001.
// Positions read file:line:column: the dot in Title: Hush · now is column 13, after 12 bytes.
// Characters whose code page 437 byte is 0xFA or 0xFF are refused. A second source names itself
// and the file that already holds the item.
INSTANTIATE_TEST_SUITE_P(
    IssuePack, Refusals,
    testing::Values(
        Refusal{"oversized article",
                {{"15-sleeps.txt", article("The Sysop Sleeps", "Old Static", kLongBody)}},
                {},
                {"item 15 (Poems1 / The Sysop Sleeps, 15-sleeps.txt)", "record of 731 bytes",
                 "room of 639 bytes", "92 over"}},
        Refusal{"oversized ANSI art",
                {},
                {{"64-relay.ans", std::string(18000, 'A')}},
                {"item 64 (ANSi / The Quiet Relay US HQ (by Quillfire), 64-relay.ans)",
                 "record of 18001 bytes", "room of 18000 bytes"}},
        Refusal{"middle dot is byte 0xFA",
                {{"13-a.txt", article("Hush \xC2\xB7 now", "N", "x\n")}},
                {},
                {"item 13 (Poems1 / Static Lullaby)", "13-a.txt:1:13:", "U+00B7", "0xFA"}},
        Refusal{"no-break space is byte 0xFF",
                {{"14-b.txt", article("T", "A", "ok\nab\xC2\xA0\n")}},
                {},
                {"item 14 (Poems1 / Carrier Lost)", "14-b.txt:5:3:", "U+00A0", "0xFF"}},
        Refusal{"raw 0xFF in ANSI art",
                {},
                {{"03-members.ans", "ab\r\ncd\xFF"}},
                {"item 3 (Credits / Member List)", "03-members.ans:2:3:", "0xFF"}},
        Refusal{"title of 32 characters",
                {{"16-n.txt", article(std::string(32, 'T'), "Kestrel", "x\n")}},
                {},
                {"item 16 (Poems1 / Night Shift)", "16-n.txt:1:", "Title is 32 characters",
                 "at most 31"}},
        Refusal{"author of 40 characters",
                {{"16-n.txt", article("Night Shift", std::string(40, 'K'), "x\n")}},
                {},
                {"item 16", "Author is 40 characters"}},
        Refusal{"malformed UTF-8",
                {{"17-u.txt", article("U", "A", "fine\nab\xC3(\n")}},
                {},
                {"item 17 (Poems1 / Eleven-Oh-One)", "17-u.txt:5:3:", "malformed UTF-8"}},
        Refusal{"truncated UTF-8 at the end",
                {{"17-u.txt", article("U", "A", "ab\xE2\x94")}},
                {},
                {"17-u.txt:4:3:", "malformed UTF-8"}},
        Refusal{"em dash has no code page 437 character",
                {{"18-p.txt", article("Phosphor", "Halfmoon", "a \xE2\x80\x94 b\n")}},
                {},
                {"item 18", "18-p.txt:4:3:", "U+2014 has no code page 437 character"}},
        Refusal{"two sources for one item",
                {{"19-a.txt", article("G", "A", "x\n")}, {"19-b.txt", article("G", "A", "y\n")}},
                {},
                {"item 19 (Poems1 / Ghosts in the Modem, 19-b.txt)", "already has a source",
                 "19-a.txt"}},
        Refusal{"article and ANSI source for one item",
                {},
                {{"62-a.ans", "x"}, {"62-b.ans", "y"}},
                {"item 62", "62-b.ans", "already has a source, 62-a.ans"}},
        Refusal{"Item number outside the catalogue",
                {{"77-extra.txt", article("E", "A", "x\n")}},
                {},
                {"77-extra.txt", "unknown Item number 77"}},
        Refusal{"the picture item reads nothing",
                {},
                {{"12-vga.ans", "x"}},
                {"item 12 (Logos / By Tidewhisper [VGA], 12-vga.ans)", "reads nothing"}},
        Refusal{"a design switch reads nothing",
                {{"70-menu.txt", article("M", "A", "x\n")}},
                {},
                {"item 70", "reads nothing"}},
        Refusal{"article source for an ANSI item",
                {{"05-logo.txt", article("L", "A", "x\n")}},
                {},
                {"item 5 (Logos / By Vexkirra, 05-logo.txt)", "kind ansi, not article"}},
        Refusal{"name without an Item number",
                {{"intro.txt", article("I", "A", "x\n")}},
                {},
                {"intro.txt", "two-digit Item number"}},
        Refusal{"missing author line",
                {{"20-r.txt", "Title: Rain on Tin\n\nbody\n"}},
                {},
                {"item 20", "20-r.txt:2:1:", "\"Author: \""}},
        Refusal{"byte order mark",
                {{"22-b.txt", "\xEF\xBB\xBF" + article("Blue Hour", "W", "x\n")}},
                {},
                {"item 22", "22-b.txt:1:1:", "byte order mark"}},
        Refusal{"carriage return alone",
                {{"21-u.txt", article("U", "A", "over\rstrike\n")}},
                {},
                {"21-u.txt:4:5:", "carriage return"}},
        Refusal{"SAUCE record on ANSI art",
                {},
                {{"65-neon.ans", "art\x1aSAUCE00 title"}},
                {"65-neon.ans", "SAUCE"}}));

// 210 lines pass the 200 rows the viewer shows, flagged at the body's first line; an 85-column
// line is flagged at column 81, the first past 80. These are only warnings: the build succeeds and
// the missing last line feed is added.
TEST(IssuePack, WarnsAboutTextTheViewerWouldNotShow) {
    std::string many;
    for (int i = 0; i < 210; ++i)
        many += "line\n";
    const BuildResult result =
        build_issue({{"53-s.txt", article("S", "A", many)},
                     {"54-s.txt", article("S", "A", std::string(85, 'w') + "\nend")}},
                    {});
    ASSERT_TRUE(result.ok) << all_errors(result);
    std::string warnings;
    for (const std::string& w : result.warnings)
        warnings += w + "\n";
    EXPECT_NE(warnings.find("53-s.txt:4:1: text takes more than 200 rows"), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("54-s.txt:4:81: line is 85 columns wide"), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("54-s.txt:5:1: last line has no line feed; one was added"),
              std::string::npos)
        << warnings;
    // In item 54's record, S and A with their markers take 4 bytes and the 85 w's with CR LF take
    // 87, so the last line starts 91 bytes in, with the added CR LF and the marker after it.
    EXPECT_EQ(at_item(result.image, 54, 97).substr(91), "end\r\n\xFA");
}

// Rows of 80 columns as the loader counts them: a line feed ends a row, text after the last line
// feed adds none though any text counts at least one row, an 81st character starts a second row,
// and 78 characters and a tab make one row until a line feed follows. Counting stops at 200 rows
// and sets cut.
TEST(IssuePack, TextRowsFollowTheLoader) {
    struct Case {
        std::string text;
        int rows;
        bool cut;
    };
    std::string lines250;
    for (int i = 0; i < 250; ++i)
        lines250 += "l\r\n";
    const Case cases[] = {
        {"", 1, false},
        {"no line end", 1, false},
        {"x\r\ny\r\n", 2, false},
        {"x\r\ny\r\nunterminated", 2, false},
        {std::string(80, 'a') + "\r\n", 1, false},
        {std::string(81, 'a') + "\r\n", 2, false},
        {std::string(100, 'a') + "\r\n", 2, false},
        {std::string(78, 'a') + "\t", 1, false}, // the tab wraps; no line feed yet
        {std::string(78, 'a') + "\t\r\n", 2, false},
        {lines250, 200, true},
    };
    for (const Case& c : cases) {
        bool cut = false;
        EXPECT_EQ(issue_pack::text_rows(c.text, cut), c.rows) << c.text.size() << " bytes";
        EXPECT_EQ(cut, c.cut) << c.text.size() << " bytes";
    }
}

// Item 13's record is 105 bytes: 4 + 1 + 8 + 1, then 81 x's with CR LF, short with CR LF and the
// final marker; the 81-column line wraps, giving 3 rows.
TEST(IssuePack, ListReadsRecordsAsTheReaderDoes) {
    const BuildResult built =
        build_issue({{"13-a.txt", article("Hush", "Nightjar", std::string(81, 'x') + "\nshort\n")}},
                    {{"62-b.ans", "art\r\n"}});
    ASSERT_TRUE(built.ok) << all_errors(built);
    std::string image = built.image;
    // A hand-made overrun: item 14's text runs past its room of 862 bytes, over the
    // start of item 53, which the reader then reads from the middle of item 14.
    image.replace(static_cast<size_t>(TextOff[13]) + 1, 903,
                  "T\xFF"
                  "A\xFA" +
                      std::string(896, 'y') + "\r\n\xFA");
    // Cutting the image short of item 4's offset makes list report that item absent.
    image.resize(static_cast<size_t>(TextOff[3]) - 5); // item 4 now lies beyond the end

    const std::string list = issue_pack::list_issue(image);
    // Finds the row that opens with the Item number right-aligned in four characters, as "   4 "
    // or "  13 ".
    auto row_of = [&](int n) {
        std::istringstream in(list);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind((n < 10 ? "   " : "  ") + std::to_string(n) + " ", 0) == 0) return line;
        return std::string();
    };
    const std::string r13 = row_of(13), r14 = row_of(14), r62 = row_of(62), r4 = row_of(4);
    EXPECT_NE(r13.find("3/1  "), std::string::npos) << r13;
    EXPECT_NE(r13.find("      0 article Hush "), std::string::npos) << r13;
    EXPECT_NE(r13.find(" Nightjar "), std::string::npos) << r13;
    EXPECT_NE(r13.find("     3    105    907 OK"), std::string::npos) << r13;   // 81 columns wrap
    EXPECT_NE(r14.find("    12    903    862 OVER"), std::string::npos) << r14; // 0xFF ends title
    EXPECT_NE(r62.find(" 225067 ansi "), std::string::npos) << r62;
    EXPECT_NE(r62.find("     6  41748 OK"), std::string::npos) << r62;
    // Item 53 is read from inside item 14's overrun, so it is over its room too; with item 14
    // these are the 2 the summary counts.
    EXPECT_NE(row_of(53).find(" OVER"), std::string::npos) << row_of(53);
    EXPECT_NE(r4.find("ABSENT"), std::string::npos) << r4;
    EXPECT_EQ(row_of(12), ""); // the picture item reads nothing
    EXPECT_NE(list.find("67 records, 2 over their room"), std::string::npos) << list;
}

// The command line: folders in, file out; a refusal fails and leaves no file behind.
TEST(IssuePackCommand, BuildsListsAndRefuses) {
    const fs::path dir =
        fs::temp_directory_path() / ("issue-pack-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "articles");
    fs::create_directories(dir / "ansi");
    auto write = [](const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    write(dir / "articles" / "15-sleeps.txt", article("The Sysop Sleeps", "Old Static", "zzz\n"));
    // notes.md is not taken as a source; the build still exits 0.
    write(dir / "articles" / "notes.md", "not a source");
    write(dir / "ansi" / "66-velvet.ans", "\x1b[2J\x1b[1;35mVS\r\n");
    const fs::path out = dir / "ZEB1.DAT";
    const std::string pack = std::string(ISSUE_PACK) + " build --articles " +
                             (dir / "articles").string() + " --ansi " + (dir / "ansi").string() +
                             " --out " + out.string() + " 2>" + (dir / "err").string();

    // Any nonzero status fails here; the command's messages go to the err file.
    ASSERT_EQ(std::system(pack.c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string image = bytes.str();
    expect_record(image, 15, "The Sysop Sleeps\xFAOld Static\xFAzzz\r\n\xFA");
    expect_record(image, 66, "\x1b[2J\x1b[1;35mVS\r\n\xFA");

    const std::string list =
        std::string(ISSUE_PACK) + " list " + out.string() + " >" + (dir / "list").string();
    ASSERT_EQ(std::system(list.c_str()), 0);
    std::ifstream listed(dir / "list");
    std::ostringstream listing;
    listing << listed.rdbuf();
    EXPECT_NE(listing.str().find("The Sysop Sleeps                Old Static"), std::string::npos)
        << listing.str();

    // A failed build touches nothing: the earlier file stays, no temporary is left.
    write(dir / "ansi" / "67-frost.ans", std::string(24127, '#'));
    EXPECT_NE(std::system(pack.c_str()), 0);
    std::ifstream kept(out, std::ios::binary);
    std::ostringstream kept_bytes;
    kept_bytes << kept.rdbuf();
    EXPECT_EQ(kept_bytes.str(), image);
    // Exactly five entries remain, so the refused build left no temporary file beside the output.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5)
        << "articles, ansi, ZEB1.DAT, err, list";
    std::ifstream err(dir / "err");
    std::ostringstream message;
    message << err.rdbuf();
    EXPECT_NE(message.str().find("item 67 (ANSi / Frostgate Canadian HQ (by Lumen Drift), "
                                 "67-frost.ans): record of 24128 bytes does not fit its room of "
                                 "24127 bytes"),
              std::string::npos)
        << message.str();
    fs::remove_all(dir);
}

// A scratch folder with one source of each kind, and the command run in it.
class IssuePackFiles : public testing::Test {
  protected:
    // mkdtemp creates a new folder with a unique name, so tests of this fixture never share one.
    void SetUp() override {
        char tmpl[] = "/tmp/issue-pack-files-XXXXXX";
        dir_ = mkdtemp(tmpl);
        fs::create_directories(dir_ / "articles");
        fs::create_directories(dir_ / "ansi");
        write(dir_ / "articles" / "15-sleeps.txt", article("The Sysop Sleeps", "Old", "zzz\n"));
        write(dir_ / "ansi" / "66-velvet.ans", "VS\r\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Runs issue-pack with `args`; its exit status, or -1 when it did not exit.
    int run(const std::string& args) {
        const std::string command =
            std::string(ISSUE_PACK) + " " + args + " >/dev/null 2>" + (dir_ / "err").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Builds from the fixture's two source folders into out and returns the exit status.
    int build(const fs::path& out) {
        return run("build --articles " + (dir_ / "articles").string() + " --ansi " +
                   (dir_ / "ansi").string() + " --out " + out.string());
    }
    std::string err() const { return read(dir_ / "err"); }
    // Names in the scratch folder other than the sources and the message file.
    std::vector<std::string> others() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name != "articles" && name != "ansi" && name != "err") names.push_back(name);
        }
        // Sorted, since directory order is unspecified, so the names compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// Whatever --out names that is no regular file is refused and left as it was.
TEST_F(IssuePackFiles, OutThatIsNoRegularFileIsRefusedAndKept) {
    const struct {
        const char* what;
        std::function<bool(const fs::path&)> make; // false: cannot be made here
        fs::file_type kind;
    } cases[] = {
        {"an empty folder", [](const fs::path& p) { return fs::create_directory(p); },
         fs::file_type::directory},
        {"a named pipe", [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; },
         fs::file_type::fifo},
        {"a device node (as root)",
         [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         fs::file_type::character},
        {"a link to a folder",
         [this](const fs::path& p) {
             fs::create_directory_symlink(dir_ / "articles", p);
             return true;
         },
         fs::file_type::symlink},
        {"a link to nothing",
         [this](const fs::path& p) {
             fs::create_symlink(dir_ / "nothing", p);
             return true;
         },
         fs::file_type::symlink},
    };
    // For each kind the build exits 1 with the message, symlink_status shows the entry unchanged
    // without following a link, and OUT is the only name besides the sources; it is removed before
    // the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = dir_ / "OUT";
        if (!c.make(out)) continue; // a device node needs root
        EXPECT_EQ(build(out), 1);
        EXPECT_NE(err().find("--out must name a regular file"), std::string::npos) << err();
        EXPECT_EQ(fs::symlink_status(out).type(), c.kind);
        EXPECT_EQ(others(), std::vector<std::string>{"OUT"});
        fs::remove(out);
    }
}

// A link to a regular file is written through: the file it names is replaced and keeps
// its permissions, the link stays. Nobody else's file (a ".part") is touched, and no
// temporary file is left behind.
TEST_F(IssuePackFiles, OutIsReplacedThroughALinkAndNothingElseIsTouched) {
    write(dir_ / "real.DAT", "old");
    // 0640 is owner read and write plus group read, the permissions checked after the build.
    chmod((dir_ / "real.DAT").c_str(), 0640);
    fs::create_symlink("real.DAT", dir_ / "ZEB1.DAT");
    write(dir_ / "ZEB1.DAT.part", "somebody's");
    write(dir_ / "real.DAT.part", "somebody's");
    ASSERT_EQ(build(dir_ / "ZEB1.DAT"), 0) << err();
    EXPECT_TRUE(fs::is_symlink(dir_ / "ZEB1.DAT"));
    const std::string image = read(dir_ / "real.DAT");
    expect_record(image, 15, "The Sysop Sleeps\xFAOld\xFAzzz\r\n\xFA");
    EXPECT_EQ(fs::status(dir_ / "real.DAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(read(dir_ / "ZEB1.DAT.part"), "somebody's");
    EXPECT_EQ(read(dir_ / "real.DAT.part"), "somebody's");
    // Exactly these four names: the link, its target and the two untouched .part files, so no
    // temporary stayed behind.
    EXPECT_EQ(others(),
              (std::vector<std::string>{"ZEB1.DAT", "ZEB1.DAT.part", "real.DAT", "real.DAT.part"}));
}

// A source that is a symbolic link in a loop is named in the refusal; the build ends
// as any failed build does, --out untouched.
TEST_F(IssuePackFiles, SourceLinkInALoopIsReported) {
    // A link that names itself: following it fails with the system's too-many-levels error, which
    // the message carries.
    fs::create_symlink("loop.ans", dir_ / "ansi" / "loop.ans");
    fs::create_symlink("other", dir_ / "ansi" / "other"); // no source's name: not looked at
    write(dir_ / "ZEB1.DAT", "old");
    // Status 1 and ZEB1.DAT still holding old show the loop ends the build as any refusal does.
    EXPECT_EQ(build(dir_ / "ZEB1.DAT"), 1);
    EXPECT_NE(err().find("loop.ans: Too many levels of symbolic links"), std::string::npos)
        << err();
    EXPECT_EQ(read(dir_ / "ZEB1.DAT"), "old");
}

// `list` on what is no issue data file says so and fails.
TEST_F(IssuePackFiles, ListRefusesWhatIsNoIssue) {
    const fs::path file = dir_ / "input";
    const struct {
        const char* what;
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {"a GIF",
         [&] {
             write(file, std::string("GIF89a\x40\x01\xC8\x00\xF7\x00\x00", 13) +
                             std::string(2000, '\x11') + "\xFA\xFF\xFA");
         },
         "not an issue data file"},
        {"a text", [&] { write(file, std::string(3000, 'z') + "\n"); }, "not an issue data file"},
        {"an empty file", [&] { write(file, ""); }, "an empty file"},
        {"a folder", [&] { fs::create_directory(file); }, "is a folder"},
        {"a sparse file of 1 TB",
         [&] {
             // resize_file makes a sparse file of 2^40 bytes without writing data, so list must
             // refuse it by its size alone.
             write(file, "");
             fs::resize_file(file, uintmax_t{1} << 40);
         },
         "larger than 16 MiB"},
        {"a missing file", [] {}, "No such file or directory"},
    };
    // Each case makes its input, expects exit 1 and its message, then removes the input, so the
    // missing-file case finds nothing at that path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(run("list " + file.string()), 1);
        EXPECT_NE(err().find(c.message), std::string::npos) << err();
        fs::remove_all(file);
    }
}

} // namespace
