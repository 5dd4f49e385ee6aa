// SAUCE, the record of title, author and hints that art files carry at their end: 128
// bytes starting "SAUCE00", after an optional comment block ("COMNT" and 64 bytes a
// line) and usually a 0x1A end-of-file mark. The record is metadata, not art.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ansiview {

constexpr size_t kSauceSize = 128;
constexpr size_t kCommentLineSize = 64;

// The kinds of data a record can describe (its DataType field).
enum class SauceDataType : uint8_t {
    kNone = 0,
    kCharacter = 1, // ASCII, ANSI, PCBoard, TundraDraw ...: FileType says which
    kBitmap = 2,
    kVector = 3,
    kAudio = 4,
    kBinaryText = 5, // FileType is half the width
    kXBin = 6,
    kArchive = 7,
    kExecutable = 8,
};

// Character file types (FileType when DataType is kCharacter).
enum class SauceCharacterType : uint8_t {
    kAscii = 0,
    kAnsi = 1,
    kAnsiMation = 2,
    kRip = 3,
    kPcBoard = 4,
    kAvatar = 5,
    kHtml = 6,
    kSource = 7,
    kTundraDraw = 8,
};

// A record as stored: text fields with their padding (spaces or NULs) kept.
struct Sauce {
    std::string title;  // 35 bytes
    std::string author; // 20
    std::string group;  // 20
    std::string date;   // 8, CCYYMMDD
    uint32_t file_size = 0;
    uint8_t data_type = 0;
    uint8_t file_type = 0;
    uint16_t tinfo[4] = {};
    uint8_t comment_lines = 0; // the count the record gives
    uint8_t flags = 0;
    std::string font; // TInfoS, 22 bytes
    // The comment block's lines, 64 bytes each; empty when the record names lines but
    // the block is not where the count puts it (then comments_missing is set).
    std::vector<std::string> comments;
    bool comments_missing = false;
    size_t art_end = 0; // where the data before the block (or record) and its 0x1A mark ends

    // The hints, for the types that have them; 0 or false where the record has none.
    int width() const;          // columns: TInfo1 of ASCII/ANSI text, FileType * 2 of binary text
    bool ice() const;           // the blink bit is a bright background
    int letter_width() const;   // 8 or 9 pixels a letter, 0 when the record has no preference
    bool legacy_aspect() const; // meant to be stretched as a CRT showed it
    bool has_hints() const;     // the flags and TInfoS mean what the hints above read
};

enum class SauceStatus { kNone, kFound, kDamaged };

// The record at the end of `data`, if any. kDamaged when the end holds a record's
// marks but no sound record (a truncated record, a version other than "00"): it is
// then treated as no record, and art_length still leaves it out of the art.
SauceStatus read_sauce(std::string_view data, Sauce* out);

// The bytes of text art (ANSI, ASCII) to draw: up to its first 0x1A end-of-file mark, as
// DOS's TYPE shows a file, and never a trailing record (sound or damaged) or its block.
size_t art_length(std::string_view data);

// A text field for people: padding of spaces and NULs cut, code page 437 as UTF-8.
std::string sauce_text(std::string_view field);

} // namespace ansiview
