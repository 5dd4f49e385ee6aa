// ansiview drawing headless: text, cells and PNG of a file, tall or scrolled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/ansiview/sauce_record.h"
#include "tests/ansiview/xbin_file.h"
#include "tests/support/picture_files.h"

namespace {

// Scratch files of this process: ctest runs the cases of this program side by side.
std::string temp(const std::string& name) {
    return testing::TempDir() + "ansiview_" + std::to_string(getpid()) + "_" + name;
}

void write_file(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs ansiview with these arguments (and environment variables); returns its exit
// status.
int run_ansiview(const std::string& args, const std::string& env = "") {
    std::string command = env + " " + ANSIVIEW + " " + args + " 2>" + temp("stderr");
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// 30 numbered lines: more than a 25-row screen holds.
std::string thirty_lines() {
    std::string art;
    for (int i = 1; i <= 30; ++i)
        art += "\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
    return art;
}

TEST(Ansiview, TextScrolledOrTall) {
    std::string art = temp("thirty.ans");
    write_file(art, thirty_lines());
    struct Case {
        std::string options;
        size_t rows;
        std::string first, last;
    };
    const Case cases[] = {
        {"", 25, "line 7", ""},          // scrolled: the last LF leaves an empty row
        {"--rows 50", 50, "line 1", ""}, // all fits
        {"--tall", 30, "line 1", "line 30"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run_ansiview(art + " " + c.options + " --text " + temp("out.txt")), 0)
            << c.options;
        std::vector<std::string> lines = split_lines(read_file(temp("out.txt")));
        ASSERT_EQ(lines.size(), c.rows) << c.options;
        EXPECT_EQ(trimmed(lines.front()), c.first) << c.options;
        EXPECT_EQ(trimmed(lines.back()), c.last) << c.options;
    }
}

TEST(Ansiview, CellsPngAndSauce) {
    std::string art = temp("sauce.ans");
    write_file(art, "\x1b[1;31mABC\x1a" + std::string("SAUCE00") + std::string(121, 'x'));
    ASSERT_EQ(run_ansiview(art + " --cells " + temp("cells")), 0);
    std::string cells = read_file(temp("cells"));
    ASSERT_EQ(cells.size(), 80u * 25 * 2);
    EXPECT_EQ(cells.substr(0, 8), std::string("A\x0c"
                                              "B\x0c"
                                              "C\x0c"
                                              " \x07"));
    ASSERT_EQ(run_ansiview(art + " --rows 50 --cells " + temp("cells")), 0);
    EXPECT_EQ(read_file(temp("cells")).size(), 80u * 50 * 2);

    ASSERT_EQ(run_ansiview(art + " --png " + temp("out.png")), 0);
    std::string png = read_file(temp("out.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return static_cast<uint32_t>(
            static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
            static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 400u);
}

uint32_t big_endian32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(
        static_cast<uint8_t>(s[at]) << 24 | static_cast<uint8_t>(s[at + 1]) << 16 |
        static_cast<uint8_t>(s[at + 2]) << 8 | static_cast<uint8_t>(s[at + 3]));
}

// A piece of 4,000 rows, twice the old limit of the tall canvas, comes out whole: as
// text, every row; as a PNG, 64,000 pixel rows at 8x16.
TEST(Ansiview, TallPieceOfAnyHeight) {
    std::string art;
    for (int i = 1; i <= 4000; ++i)
        art += "\x1b[3" + std::to_string(i % 8) + "mrow " + std::to_string(i) + "\r\n";
    art += "\x1b[5B\x1b[44mend"; // moves below the last row, then draws
    const std::string file = temp("tall.ans");
    write_file(file, art);
    ASSERT_EQ(run_ansiview(file + " --tall --text " + temp("tall.txt")), 0);
    std::vector<std::string> lines = split_lines(read_file(temp("tall.txt")));
    ASSERT_EQ(lines.size(), 4006u);
    EXPECT_EQ(trimmed(lines[0]), "row 1");
    EXPECT_EQ(trimmed(lines[3999]), "row 4000");
    EXPECT_EQ(trimmed(lines[4005]), "end");

    ASSERT_EQ(run_ansiview(file + " --tall --png " + temp("tall.png")), 0);
    const std::string png = read_file(temp("tall.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(big_endian32(png, 16), 640u);
    EXPECT_EQ(big_endian32(png, 20), 4006u * 16);
}

// A folder's worth in one run: a file that cannot be read is named and skipped, the
// others still convert, and the exit status says not all did.
TEST(Ansiview, PngDirConvertsTheRestPastADamagedFile) {
    const std::string in = temp("batch_in"), out = temp("batch_out");
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(in);
    const std::string names[] = {"one", "two", "three", "four"};
    for (const std::string& name : names)
        write_file(in + "/" + name + ".ans", "\x1b[1;3" + std::to_string(name.size()) + "m" + name);
    // A link to nothing: it is listed in the folder, and opening it fails.
    std::filesystem::create_symlink(in + "/gone.ans", in + "/damaged.ans");
    std::string files;
    for (const char* name : {"one", "damaged", "two", "three", "four"})
        files += " " + in + "/" + name + ".ans";

    EXPECT_EQ(run_ansiview("--png-dir " + out + files), 1);
    const std::string errors = read_file(temp("stderr"));
    EXPECT_NE(errors.find("damaged.ans"), std::string::npos) << errors;
    for (const std::string& name : names) {
        const std::string png = read_file(out + "/" + name + ".png");
        ASSERT_GT(png.size(), 24u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG") << name;
        EXPECT_EQ(big_endian32(png, 20), 400u) << name; // an 80x25 screen
    }
    EXPECT_FALSE(std::filesystem::exists(out + "/damaged.png"));

    std::filesystem::remove(in + "/damaged.ans");
    files.clear();
    for (const std::string& name : names)
        files += " " + in + "/" + name + ".ans";
    EXPECT_EQ(run_ansiview("--png-dir " + out + " --tall" + files), 0);
    EXPECT_EQ(big_endian32(read_file(out + "/one.png"), 20), 16u); // one row, tall
    // Two inputs that would write one PNG are refused before anything is drawn.
    EXPECT_EQ(run_ansiview("--png-dir " + out + " " + in + "/one.ans " + in + "/one.ans"), 2);
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
}

// A batch reuses its canvas: a piece that cleared the screen in a colour (every row of
// the canvas, far below where it drew) leaves nothing in the pieces after it.
TEST(Ansiview, PngDirPieceAfterAColouredClearIsDrawnAsAlone) {
    const std::string in = temp("clear_in"), out = temp("clear_out");
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(in);
    // The cursor passes rows 1 to 9 without drawing on them.
    const std::string plain = "top\x1b[10Bend";
    std::string files;
    for (int i = 0; i < 8; ++i) {
        const std::string cleared = in + "/cleared" + std::to_string(i) + ".ans";
        const std::string drawn = in + "/plain" + std::to_string(i) + ".ans";
        write_file(cleared, "\x1b[44m\x1b[2J\x1b[1;31mx");
        write_file(drawn, plain);
        files += " " + cleared + " " + drawn;
    }
    ASSERT_EQ(run_ansiview("--png-dir " + out + " --tall" + files), 0);
    // The same after pieces 160 columns wide (by their records): the canvas is
    // blanked in bytes, whatever the width of the piece before.
    testsauce::Fields wide;
    wide.tinfo1 = 160;
    for (int i = 0; i < 8; i += 2)
        write_file(in + "/cleared" + std::to_string(i) + ".ans",
                   "\x1b[44m\x1b[2J\x1b[1;31mx\x1a" + testsauce::record(wide));
    ASSERT_EQ(run_ansiview("--png-dir " + out + " --tall" + files), 0);
    write_file(temp("alone.ans"), plain);
    ASSERT_EQ(run_ansiview(temp("alone.ans") + " --tall --png " + temp("alone.png")), 0);
    const std::string alone = read_file(temp("alone.png"));
    ASSERT_GT(alone.size(), 24u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read_file(out + "/plain" + std::to_string(i) + ".png"), alone) << i;
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
}

// Every art record of the issue recorded as it plays: the first frame is nearly empty,
// the last is the picture --png draws, and even the tallest board stays small.
TEST(Ansiview, RecordingPlaysEachPieceFromNearlyEmptyToItsPicture) {
    int pieces = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ART_DIR)) {
        if (entry.path().extension() != ".ans") continue;
        ++pieces;
        const std::string art = entry.path().string();
        const std::string name = entry.path().filename().string();
        ASSERT_EQ(run_ansiview(art + " --record " + temp("rec.gif")), 0) << name;
        ASSERT_EQ(run_ansiview(art + " --png " + temp("end.png")), 0) << name;
        EXPECT_EQ(read_file(temp("stderr")), "") << "quiet when not a terminal";
        EXPECT_LT(std::filesystem::file_size(temp("rec.gif")), 3u << 20) << name;
        testpic::Animation gif;
        testpic::Picture png;
        std::string error;
        ASSERT_TRUE(testpic::read_gif(temp("rec.gif"), gif, error, false)) << error;
        ASSERT_TRUE(testpic::read_png(temp("end.png"), png, error)) << error;
        ASSERT_GE(gif.frames.size(), 2u) << name << ": played over time";
        const testpic::Picture& first = gif.frames.front().picture;
        EXPECT_LT(first.lit_pixels(), first.width * first.height / 50) << name;
        EXPECT_TRUE(gif.frames.back().picture == png) << name;
    }
    EXPECT_EQ(pieces, 16);
}

// The pace of the console is read from the environment only by what plays at it: a
// bad value fails the terminal and --record, never a picture.
TEST(Ansiview, ABadOutputSpeedFailsOnlyWhatPlaysAtIt) {
    const std::string art = temp("speed.ans");
    write_file(art, "hello\r\n");
    const std::string bad = "NOCTURNIX_OUTPUT_SPEED=warp";
    for (const std::string& output :
         {"--png " + temp("speed.png"), "--text " + temp("speed.txt"),
          "--cells " + temp("speed.cells"), "--png-dir " + temp("pngs")})
        EXPECT_EQ(run_ansiview(art + " " + output, bad), 0) << output << read_file(temp("stderr"));
    EXPECT_EQ(run_ansiview(art + " --record " + temp("speed.gif"), bad), 2);
    EXPECT_NE(read_file(temp("stderr")).find("warp"), std::string::npos);
    std::filesystem::remove_all(temp("pngs"));
    for (const char* name : {"speed.ans", "speed.png", "speed.txt", "speed.cells", "speed.gif"})
        std::remove(temp(name).c_str());
}

// --width: the canvas, the tall canvas, text and cells all that wide; a line longer
// than it wraps at its edge.
TEST(Ansiview, WidthOfTheCanvas) {
    const std::string art = temp("wide.ans");
    write_file(art, std::string(250, 'w') + "\r\nnext");
    struct Case {
        std::string options;
        size_t rows, cols;
    };
    const Case cases[] = {{"--width 100", 25, 100},
                          {"--width 100 --tall", 4, 100},
                          {"--width 255 --tall", 2, 255},
                          {"--width 1 --tall", 255, 1},
                          {"--tall", 5, 80}};
    for (const Case& c : cases) {
        ASSERT_EQ(run_ansiview(art + " " + c.options + " --text " + temp("w.txt")), 0) << c.options;
        const std::vector<std::string> lines = split_lines(read_file(temp("w.txt")));
        ASSERT_EQ(lines.size(), c.rows) << c.options;
        EXPECT_EQ(lines[0].size(), c.cols) << c.options;
        EXPECT_EQ(trimmed(lines[0]), std::string(std::min<size_t>(c.cols, 250), 'w')) << c.options;
        // After the last 'w' the cursor stands on the next row (a full row wraps at
        // once), and CR LF moves one further.
        EXPECT_EQ(trimmed(lines[250 / c.cols + 1]).substr(0, 1), "n") << c.options;
        ASSERT_EQ(run_ansiview(art + " " + c.options + " --cells " + temp("w.cells")), 0);
        EXPECT_EQ(read_file(temp("w.cells")).size(), c.rows * c.cols * 2) << c.options;
    }
}

// Binary text and XBin beside ANSI in one batch, each as wide as it is; an XBin that
// is none is named and the rest still convert. Neither plays in the terminal.
TEST(Ansiview, PngDirOfEveryFormat) {
    const std::string in = temp("formats_in"), out = temp("formats_out");
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(in);
    write_file(in + "/a.ans", "\x1b[1;31mansi");
    std::string bin;
    for (int i = 0; i < 200; ++i)
        bin += "\xdb" + std::string(1, static_cast<char>(i));
    write_file(in + "/b.BIN", bin);
    testxbin::Piece xb;
    xb.width = 100;
    xb.height = 3;
    xb.compressed = true;
    for (int i = 0; i < 300; ++i)
        xb.cells.insert(xb.cells.end(), {static_cast<uint8_t>('a' + i % 3), 0x1F});
    write_file(in + "/c.xb", testxbin::file(xb));
    write_file(in + "/d.xb", "no XBin at all");
    const std::string files = " " + in + "/a.ans " + in + "/b.BIN " + in + "/c.xb " + in + "/d.xb";
    EXPECT_EQ(run_ansiview("--png-dir " + out + files), 1);
    const std::string errors = read_file(temp("stderr"));
    EXPECT_NE(errors.find("d.xb: is no XBin"), std::string::npos) << errors;
    struct Want {
        const char* png;
        uint32_t width, height;
    };
    for (const Want& w :
         {Want{"a.png", 640, 400}, Want{"b.png", 1280, 32}, Want{"c.png", 800, 48}}) {
        const std::string png = read_file(out + "/" + w.png);
        ASSERT_GT(png.size(), 24u) << w.png;
        EXPECT_EQ(big_endian32(png, 16), w.width) << w.png;
        EXPECT_EQ(big_endian32(png, 20), w.height) << w.png;
    }
    EXPECT_FALSE(std::filesystem::exists(out + "/d.png"));
    ASSERT_EQ(run_ansiview(in + "/c.xb --text " + temp("c.txt")), 0);
    EXPECT_EQ(split_lines(read_file(temp("c.txt")))[2], [] {
        std::string row;
        for (int i = 200; i < 300; ++i)
            row += static_cast<char>('a' + i % 3);
        return row;
    }());
    EXPECT_EQ(run_ansiview(in + "/b.BIN"), 1);
    EXPECT_NE(read_file(temp("stderr")).find("drawn headless"), std::string::npos);
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
}

// A folder stands for the art files in its tree; a file that is no art and one whose
// record is damaged are named, the first not drawn, the second drawn without it.
TEST(Ansiview, FolderWithBadInput) {
    const std::string in = temp("tree_in"), out = temp("tree_out");
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(in + "/sub/deep");
    write_file(in + "/sub/a.ANS", "\x1b[1;32mgreen");
    write_file(in + "/sub/deep/b.bin", "\xdb\x1f\xdb\x2e");
    write_file(in + "/notes.txt", "not listed");
    write_file(in + "/picture.ans", "\x89PNG\r\n\x1a\n....");
    write_file(in + "/damaged.ans", "\x1b[31mred\x1aSAUCE00 cut short");
    EXPECT_EQ(run_ansiview("--png-dir " + out + " --tall " + in), 1);
    const std::string errors = read_file(temp("stderr"));
    EXPECT_NE(errors.find("picture.ans: is no art: it is a PNG picture"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("damaged.ans: its SAUCE record is damaged"), std::string::npos) << errors;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"a.png", "b.png", "damaged.png"}));
    // The damaged record is not drawn: one row, "red".
    EXPECT_EQ(big_endian32(read_file(out + "/damaged.png"), 20), 16u);

    ASSERT_EQ(run_ansiview("--info " + in + " >" + temp("tree.txt")), 0);
    const std::string info = read_file(temp("tree.txt"));
    for (const char* name : {"/sub/a.ANS\n", "/sub/deep/b.bin\n", "/damaged.ans\n  a damaged"})
        EXPECT_NE(info.find(name), std::string::npos) << name << "\n" << info;
    EXPECT_EQ(info.find("notes.txt"), std::string::npos);
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
}

// A zip pack: its art converted and listed; members that climb out of it, have an
// absolute path or hold more than 16 MiB (a size its header does not give: the pack
// is written as a stream) are named and left out, and nothing is written outside the
// output folder.
TEST(Ansiview, ZipPack) {
    const std::string dir = temp("pack"), pack = dir + "/art.zip", out = dir + "/out";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string make_pack =
        "python3 -c \"import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED)\n"
        "z.writestr('sub/a.ans', '\\x1b[1;31mred')\n"
        "z.writestr('b.BIN', '\\xdb\\x1f' * 170)\n"
        "z.writestr('../../evil.ans', 'evil')\n"
        "z.writestr('/abs.ans', 'abs')\n"
        "with z.open('big.ans', 'w') as f:\n"
        "    for i in range(64): f.write(bytes(1 << 20))\n"
        "z.writestr('readme.txt', 'not art')\n"
        "z.close()\" >" +
        pack;
    ASSERT_EQ(std::system(make_pack.c_str()), 0);
    EXPECT_EQ(run_ansiview("--png-dir " + out + " " + pack), 1);
    const std::string errors = read_file(temp("stderr"));
    for (const char* why :
         {"art.zip/../../evil.ans: lies outside the pack",
          "art.zip//abs.ans: lies outside the pack", "art.zip/big.ans: larger than 16 MiB"})
        EXPECT_NE(errors.find(why), std::string::npos) << why << "\n" << errors;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        written.push_back(std::filesystem::relative(entry.path(), dir).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"art.zip", "out", "out/a.png", "out/b.png"}));
    EXPECT_FALSE(std::filesystem::exists(testing::TempDir() + "evil.png"));
    EXPECT_EQ(big_endian32(read_file(out + "/b.png"), 16), 1280u); // binary text, 160 wide

    EXPECT_EQ(run_ansiview("--info " + pack + " >" + temp("pack.txt")), 1);
    const std::string info = read_file(temp("pack.txt"));
    EXPECT_NE(info.find(pack + "/sub/a.ans\n  no SAUCE record"), std::string::npos) << info;
    EXPECT_NE(info.find(pack + "/b.BIN\n"), std::string::npos) << info;
    EXPECT_EQ(info.find("readme"), std::string::npos) << info;
    std::filesystem::remove_all(dir);
}

// --info describes each file on standard output; one that cannot be read is named and
// the rest are still described.
TEST(Ansiview, InfoDescribesEveryFileItCanRead) {
    testsauce::Fields f;
    f.title = "Lantern";
    f.comments = {"lit at dusk"};
    write_file(temp("info1.ans"), "art\x1a" + testsauce::record(f));
    write_file(temp("info2.ans"), "no record here");
    const std::string out = temp("info.txt");
    EXPECT_EQ(run_ansiview("--info " + temp("info1.ans") + " " + temp("missing.ans") + " " +
                           temp("info2.ans") + " >" + out),
              1);
    const std::string info = read_file(out);
    EXPECT_NE(info.find("  title     Lantern\n"), std::string::npos) << info;
    EXPECT_NE(info.find("            lit at dusk\n"), std::string::npos) << info;
    EXPECT_NE(info.find(temp("info2.ans") + "\n  no SAUCE record\n"), std::string::npos) << info;
    EXPECT_NE(read_file(temp("stderr")).find("missing.ans"), std::string::npos);
    EXPECT_EQ(run_ansiview("--info " + temp("info1.ans") + " --png " + out), 2);
}

// The record's aspect flag stretches the picture to 4:3 as a CRT showed 640x400 (or
// 720x400): every pixel row of the piece, in order, once or twice; --no-aspect keeps
// square pixels.
TEST(Ansiview, AspectStretchesToFourByThree) {
    testsauce::Fields f;
    f.flags = testsauce::kLegacyAspect;
    std::string art;
    for (int i = 0; i < 25; ++i)
        art += "\x1b[3" + std::to_string(i % 8) + "mrow " + std::to_string(i) + "\xdb\xdc\xdf\r\n";
    write_file(temp("aspect.ans"), art + "\x1a" + testsauce::record(f));
    struct Case {
        std::string options;
        int width, height;
    };
    const Case cases[] = {{"", 640, 480}, {"--letters 9", 720, 540}, {"--no-aspect", 640, 400}};
    testpic::Picture square;
    std::string error;
    for (const Case& c : cases) {
        ASSERT_EQ(run_ansiview(temp("aspect.ans") + " " + c.options + " --png " + temp("a.png")),
                  0);
        testpic::Picture p;
        ASSERT_TRUE(testpic::read_png(temp("a.png"), p, error)) << error;
        EXPECT_EQ(p.width, c.width) << c.options;
        EXPECT_EQ(p.height, c.height) << c.options;
        if (c.options == "--no-aspect") square = p;
    }
    ASSERT_EQ(run_ansiview(temp("aspect.ans") + " --png " + temp("a.png")), 0);
    testpic::Picture tall;
    ASSERT_TRUE(testpic::read_png(temp("a.png"), tall, error)) << error;
    // Runs of equal pixel rows: the stretched picture has the same runs in the same
    // order, each one to two times as long.
    auto runs = [](const testpic::Picture& p) {
        const size_t row = static_cast<size_t>(p.width) * 3;
        std::vector<std::pair<std::string, int>> out;
        for (int y = 0; y < p.height; ++y) {
            std::string pixels(p.rgb.begin() + y * row, p.rgb.begin() + (y + 1) * row);
            if (out.empty() || out.back().first != pixels) out.emplace_back(std::move(pixels), 0);
            ++out.back().second;
        }
        return out;
    };
    const auto square_runs = runs(square), tall_runs = runs(tall);
    ASSERT_EQ(square_runs.size(), tall_runs.size());
    ASSERT_GT(square_runs.size(), 25u);
    for (size_t i = 0; i < square_runs.size(); ++i) {
        EXPECT_EQ(tall_runs[i].first, square_runs[i].first) << "run " << i;
        EXPECT_GE(tall_runs[i].second, square_runs[i].second) << "run " << i;
        EXPECT_LE(tall_runs[i].second, 2 * square_runs[i].second) << "run " << i;
    }
}

// The terminal's variables are read only by a piece played in the terminal: a value
// they do not take is refused there, by name, and changes no picture.
TEST(Ansiview, ABadTerminalVariableFailsOnlyThePieceInTheTerminal) {
    const std::string art = temp("colors.ans");
    write_file(art, "hello\r\n");
    const std::string bad = "NOCTURNIX_COLORS=8";
    EXPECT_EQ(run_ansiview(art + " --png " + temp("colors.png"), bad), 0)
        << read_file(temp("stderr"));
    EXPECT_EQ(run_ansiview(art, bad), 2);
    EXPECT_NE(read_file(temp("stderr")).find("NOCTURNIX_COLORS=8: use 16, 256, 24bit or truecolor"),
              std::string::npos)
        << read_file(temp("stderr"));
    for (const char* name : {"colors.ans", "colors.png"})
        std::remove(temp(name).c_str());
}

TEST(Ansiview, Errors) {
    EXPECT_EQ(run_ansiview(temp("missing.ans") + " --text " + temp("x")), 1);
    EXPECT_NE(read_file(temp("stderr")).find("cannot open"), std::string::npos);
    EXPECT_EQ(run_ansiview(testing::TempDir() + " --text " + temp("x")), 1) << "a directory";
    EXPECT_EQ(run_ansiview(""), 2);
    EXPECT_EQ(run_ansiview("a.ans --rows 43"), 2);
    EXPECT_NE(read_file(temp("stderr")).find("usage"), std::string::npos);
}

} // namespace
