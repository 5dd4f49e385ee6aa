// What the picture program makes of the bytes a terminal sends while a picture is up:
// a key or a mouse button press (the wheel too) ends the picture; the release of a
// button (say of the click that opened the picture in the reader) and motion do not.
#pragma once
#include <string_view>

enum class InputVerdict {
    kEnds,       // a key, or a button pressed
    kIgnored,    // only mouse releases and motion
    kIncomplete, // ends inside what may be a mouse report: wait a moment for the rest
};

// The longest SGR mouse report taken as one: anything longer is a key.
constexpr size_t kMaxMouseReport = 32;

// Judges `bytes` as read so far (SGR 1006 and X10 mouse reports are understood).
// `judged`, where given, gets how many bytes at the start are whole reports that end
// nothing: a caller keeps only the rest, so an unfinished report is not read again from
// the start of everything before it.
InputVerdict judge_input(std::string_view bytes, size_t* judged = nullptr);
