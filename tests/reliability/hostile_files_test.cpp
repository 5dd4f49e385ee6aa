// The reader against damaged or hostile issue files: a data file that is missing, not a
// file, empty, cut short, made only of End markers or of random bytes; picture programs
// that cannot start, crash or fail; picture files that are damaged. Whatever the files
// hold, the reader shows what it can, reports what it must, and ends normally.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/runner.h"
#include "program/catalogue.h"
#include "program/state.h"
#include "reader/article.h"
#include "viewers/ansi_viewer.h"
#include "tests/reader/reader_fixture.h"
#include "tools/vgashow/gif_picture.h"

namespace {

namespace fs = std::filesystem;
using fixture::play;
using fixture::text;

// Item 13 (Poems1, item 1) is the first record of the file, at byte 1; item 53 is the
// first story; item 3 (Credits, item 3) is ANSI art played in 80x25.
const std::string kChoose = "key 1;wait 500;";
const std::string kOpenArticle = kChoose + "key Right;key Right;key Enter;wait 500";
const std::string kOpenStory = kChoose + "key Left;key Left;key Left;key Enter;wait 500";
const std::string kOpenAnsi = kChoose + "key Down;key Down;key Enter;wait 500";
const std::string kWholeSession = kChoose +
                                  "key Right;key Right;key Enter;wait 200;key End;key Esc;"
                                  "key Left;key Left;key Down;key Down;key Enter;wait 500;key x;"
                                  "key Left;key Left;key Enter;wait 500;key Esc;wait 200;"
                                  "key Esc;wait 1000;key x;wait 500";

constexpr size_t kFullSize = 330000; // past every record's offset

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

struct DataFileCase {
    const char* name;
    std::function<void(const std::string& path)> make; // makes ZEB1.DAT (or not)
    bool unreadable;       // the reader must report the data file as missing
    const char* title;     // Title of item 13 when readable
    int lastline;          // lastline of item 13 when readable; 0: any in 1..200
    const char* ansi_row1; // first characters of row 1 of item 3's art; nullptr: any
};

TEST(HostileDataFile, TheReaderShowsWhatItCanAndEndsNormally) {
    const DataFileCase cases[] = {
        {"missing", [](const std::string&) {}, true, "", 0, nullptr},
        {"a directory", [](const std::string& p) { fs::create_directory(p); }, true, "", 0,
         nullptr},
        {"a named pipe with no writer", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, true,
         "", 0, nullptr},
        {"empty", [](const std::string& p) { write_bytes(p, ""); }, false, "", 1, ""},
        {"cut short inside item 13's text",
         [](const std::string& p) {
             write_bytes(p, std::string("\0Cut\xFAWho\xFAone\r\ntwo\r\nthr", 20));
         },
         false, "Cut", 2, ""},
        {"cut short inside an escape sequence of item 3",
         [](const std::string& p) {
             std::string data(static_cast<size_t>(TextOff[2]) + 1, ' ');
             write_bytes(p, data + "ART\x1b[1;3");
         },
         false, "", 0, "ART"},
        {"all 0xFA", [](const std::string& p) { write_bytes(p, std::string(kFullSize, '\xFA')); },
         false, "", 1, ""},
        {"all 0xFF", [](const std::string& p) { write_bytes(p, std::string(kFullSize, '\xFF')); },
         false, "", 1, ""},
        {"random bytes", [](const std::string& p) { write_bytes(p, random_bytes(kFullSize, 7)); },
         false, nullptr, 0, nullptr},
    };
    for (const DataFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = fixture::issue_folder({}, false);
        c.make(dir + "/ZEB1.DAT");

        auto r = play(dir, kOpenArticle);
        if (c.unreadable) {
            EXPECT_EQ(r.mode, 64);
            EXPECT_EQ(text(r, 1, 1, 27), "ERROR: cannot find article!");
            EXPECT_EQ(state.lastline, 0);
        } else {
            EXPECT_EQ(r.mode, 3) << "the article viewer is open";
            EXPECT_NE(text(r, 1, 1, 7), "ERROR: ");
            if (c.title) {
                EXPECT_EQ(fixture::trimmed(std::string(state.Title, kFieldLen)), c.title);
            }
            if (c.lastline) {
                EXPECT_EQ(state.lastline, c.lastline);
            }
            EXPECT_GE(state.lastline, 1);
            EXPECT_LE(state.lastline, 200);
            EXPECT_GE(state.currentline, 1);
            EXPECT_LE(state.currentline, 17);
            EXPECT_GE(state.percent, 0);
            EXPECT_LE(state.percent, 100);
        }

        r = play(dir, kOpenStory);
        EXPECT_EQ(state.article, 53);
        if (!c.unreadable) {
            EXPECT_EQ(r.mode, 3);
        }

        r = play(dir, kOpenAnsi);
        if (c.unreadable) {
            EXPECT_EQ(text(r, 1, 1, 25), "ERROR: cannot find ascii!");
        } else {
            EXPECT_EQ(r.mode, 3);
            EXPECT_EQ(text(r, 25, 35, 45), "PRESS A KEY");
            if (c.ansi_row1) {
                const std::string row1 = fixture::trimmed(text(r, 1));
                EXPECT_EQ(row1, c.ansi_row1);
            }
        }

        r = play(dir, kWholeSession);
        EXPECT_TRUE(r.exited) << "the reader did not end";
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.mode, 3);
        EXPECT_NE(r.text().find("Thanks for reading NOCTURNIX #5"), std::string::npos) << r.text();
        fs::remove_all(dir);
    }
}

// A data file of zeros, as a sparse file of any size gives: no field ever ends. Reading
// a record stops after the largest record the offset table leaves room for, both for
// an article (the first record, item 13) and for ANSI art (the last, item 4), instead
// of running on to the end of the file byte by byte.
TEST(HostileDataFile, NoRecordIsReadPastTheLargestOne) {
    char path[] = "/tmp/nocturnix-zeros-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64 << 20), 0);
    close(fd);
    const struct {
        int item;
        bool article;
    } cases[] = {{13, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        long position = -1;
        replay::ReplayOptions options;
        options.script = "wait 10";
        options.script_name = "test";
        options.separator = ';';
        options.output_speed = 0; // only where the reading stops matters
        options.program = [&] {
            state.dfp = std::fopen(path, "rb");
            state.article = static_cast<int16_t>(c.item);
            state.currentmenu = 1;
            const int16_t read = c.article ? ReadInArticle() : ShowAscii();
            position = std::ftell(state.dfp);
            std::fclose(state.dfp);
            state.dfp = nullptr;
            return read;
        };
        const replay::ReplayResult r = replay::run_routine(options);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(position, TextOff[c.item - 1] + 1 + largest_record());
    }
    std::remove(path);
}

// What the reader does with each result of a picture program, at each of the three
// places it runs one: only a program that could not start is reported, with a key to
// go on; a crash or a failure status is the picture program's own business.
TEST(HostilePictureProgram, OnlyAStartFailureIsReported) {
    const std::string dir = fixture::issue_folder({{13, "T\xFA"
                                                        "A\xFAx\r\n\xFA"}});
    struct Place {
        const char* name;
        std::string before;       // steps up to the run, with `child` marking its result
        std::string after;        // steps that lead on from there
        const char* screen_after; // text that must stand on the screen at the end
    };
    const Place places[] = {
        {"opening picture", "child %;key 1;wait 500", "key x;wait 500", "Credits"},
        {"picture item", kChoose + "key Right;key Up;child %;key Enter;wait 500", "key x;wait 500",
         "Logos"},
        {"closing picture", kChoose + "child %;key Esc;wait 1000", "key x;wait 500",
         "Press a key to quit!"},
    };
    const int statuses[] = {-1, 1, 139, 255};
    for (const Place& p : places) {
        for (int status : statuses) {
            SCOPED_TRACE(std::string(p.name) + ", status " + std::to_string(status));
            std::string before = p.before;
            before.replace(before.find('%'), 1, std::to_string(status));
            auto r = play(dir, before);
            const bool reported = text(r, 1, 1, 7) == "ERROR: ";
            EXPECT_EQ(reported, status == -1);
            if (status == -1) {
                EXPECT_EQ(text(r, 4, 1, 25), "press any key to continue");
            }
            r = play(dir, before + ";" + (status == -1 ? p.after : "wait 500"));
            EXPECT_NE(r.text().find(p.screen_after), std::string::npos) << r.text();
        }
    }
    fs::remove_all(dir);
}

// The runner on program files a person might find in the folder: it reports -1 for
// what cannot start and the real status of what ran, however it ended.
TEST(HostilePictureProgram, TheRunnerTellsStartFailuresFromCrashes) {
    const std::string dir = fixture::issue_folder({}, false);
    const auto make = [&dir](const char* name, const std::string& body, fs::perms perms) {
        write_bytes(dir + "/" + name, body);
        fs::permissions(dir + "/" + name, perms);
    };
    make("crashes", "#!/bin/sh\nkill -SEGV $$\n", fs::perms::owner_all);
    make("killed", "#!/bin/sh\nkill -KILL $$\n", fs::perms::owner_all);
    make("fails", "#!/bin/sh\nexit 7\n", fs::perms::owner_all);
    make("empty", "", fs::perms::owner_all);
    make("no-permissions", "#!/bin/sh\nexit 0\n", fs::perms::none);
    make("bad-interpreter", "#!/nonexistent/shell\n", fs::perms::owner_all);
    fs::create_symlink("nowhere", dir + "/dangling");
    fs::create_symlink("loop", dir + "/loop");
    const struct {
        const char* file;
        int status;
    } cases[] = {
        {"crashes", 128 + SIGSEGV}, {"killed", 128 + SIGKILL}, {"fails", 7},     {"empty", -1},
        {"no-permissions", -1},     {"bad-interpreter", -1},   {"dangling", -1}, {"loop", -1},
    };
    const std::string here = fs::current_path();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const auto& c : cases)
        EXPECT_EQ(dos::run_program(c.file, {c.file, "ZEB5.DAT"}), c.status) << c.file;
    ASSERT_EQ(chdir(here.c_str()), 0);
    fs::remove_all(dir);
}

// Damaged picture files: the picture program refuses them with a reason naming the
// file, never a crash (an empty file once crashed it: giflib has no text for its error).
TEST(HostilePictureFile, DamagedPicturesAreRefusedWithAReason) {
    std::string good;
    {
        std::ifstream in(ISSUE_DIR "/ZEB6.DAT", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(good.size(), 100u) << "build the issue folder first";
    std::string huge = good.substr(0, 13);
    huge[6] = huge[7] = huge[8] = huge[9] = '\xFF'; // a 65535 x 65535 screen
    const std::string dir = fixture::issue_folder({}, false);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 6)},
        {"cut after the screen descriptor", good.substr(0, 13)},
        {"cut in the middle of the pixels", good.substr(0, good.size() / 2)},
        {"cut in the last pixels", good.substr(0, good.size() - 10)},
        {"a 65535 x 65535 screen", huge + good.substr(13)},
        {"random bytes after the signature", "GIF89a" + random_bytes(4000, 3)},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/picture";
        write_bytes(path, c.bytes);
        RgbaPicture pic;
        std::string error;
        EXPECT_FALSE(load_gif(path, &pic, &error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
    }
    RgbaPicture pic;
    std::string error;
    EXPECT_FALSE(load_gif(dir, &pic, &error)) << "a directory";
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

std::string le16(int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A GIF image record of `width` x `height` whose pixel data is only a few bytes.
std::string image_record(int width, int height) {
    return "\x2C" + le16(0) + le16(0) + le16(width) + le16(height) + std::string("\x00\x02", 2) +
           std::string("\x02\x4C\x01\x00", 4);
}

// A GIF header: a screen of `width` x `height` with a black and white colour table.
std::string gif_header(int width, int height) {
    return "GIF89a" + le16(width) + le16(height) + std::string("\x80\x00\x00", 3) +
           std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
}

// The picture program reads a GIF record by record: sizes are refused before any pixel
// is decoded (an image of 46000 x 46000 once took 2.1 GB), and nothing after the first
// image is read, however much follows.
TEST(HostilePictureFile, SizesComeFirstAndOnlyTheFirstImageIsRead) {
    std::string good;
    {
        std::ifstream in(ISSUE_DIR "/ZEB6.DAT", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(good.size(), 100u) << "build the issue folder first";
    ASSERT_EQ(good.back(), ';');
    const std::string first = good.substr(0, good.size() - 1); // without the trailer
    std::string many_frames = first;
    for (int i = 0; i < 5000; ++i)
        many_frames += image_record(16, 16);
    const std::string dir = fixture::issue_folder({}, false);
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal; // nullptr: the first image is shown
    } cases[] = {
        {"an image of 46000x46000 on a small screen",
         gif_header(320, 200) + image_record(46000, 46000),
         "an image of 46000x46000 pixels does not fit its screen of 320x200"},
        {"a screen of 46000x46000",
         gif_header(46000, 46000) + image_record(46000, 46000) + image_record(46000, 46000),
         "a screen of 46000x46000 pixels, larger than 320x200"},
        {"a screen of 321x200", gif_header(321, 200) + image_record(8, 8), "larger than 320x200"},
        {"a picture followed by a huge image", first + image_record(46000, 46000) + ";", nullptr},
        {"a picture followed by 5,000 images", many_frames + ";", nullptr},
        {"a picture followed by garbage", first + random_bytes(3000, 9), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/picture";
        write_bytes(path, c.bytes);
        RgbaPicture pic;
        std::string error;
        const bool loaded = load_gif(path, &pic, &error);
        if (c.refusal) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        } else {
            ASSERT_TRUE(loaded) << error;
            EXPECT_EQ(pic.width, 320);
            EXPECT_EQ(pic.height, 200);
        }
    }
    fs::remove_all(dir);
}

// The picture program's messages name the real cause, not giflib's "Failed to open
// given file" or "unknown error".
TEST(HostilePictureFile, MessagesNameTheRealCause) {
    const std::string dir = fixture::issue_folder({}, false);
    const std::string path = dir + "/picture";
    const struct {
        const char* what;
        std::string bytes;
        std::string path;
        const char* reason;
    } cases[] = {
        {"an empty file", "", path, ": an empty file"},
        {"a PNG", "\x89PNG\r\n\x1a\n" + random_bytes(200, 4), path, ": not a GIF picture"},
        {"a text", "GIF is a picture format\n", path, ": not a GIF picture"},
        {"a folder", "", dir, ": a folder, not a picture"},
        {"a missing file", "", dir + "/missing", ": No such file or directory"},
        {"a path through a file", "x", path + "/x", ": Not a directory"},
        {"a file cut after its header", gif_header(320, 200).substr(0, 10), path, ": cut short"},
        {"an image cut short", gif_header(8, 8) + image_record(8, 8).substr(0, 12), path,
         ": cut short"},
        {"no image at all", gif_header(8, 8) + ";", path, ": holds no picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(path, c.bytes);
        RgbaPicture pic;
        std::string error;
        EXPECT_FALSE(load_gif(c.path, &pic, &error));
        EXPECT_NE(error.find(c.path + c.reason), std::string::npos) << error;
    }
    if (geteuid() != 0) { // root reads whatever the permissions say
        chmod(path.c_str(), 0);
        RgbaPicture pic;
        std::string error;
        EXPECT_FALSE(load_gif(path, &pic, &error));
        EXPECT_NE(error.find(path + ": Permission denied"), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

} // namespace
