#include "tools/vgashow/picture_input.h"

#include <cctype>

namespace {

constexpr int kMotion = 32; // button code bit of a motion report
constexpr int kRelease = 3; // X10 button code of a release
constexpr size_t kX10 = 6;  // ESC [ M and three bytes

enum class Report { kPress, kOther, kIncomplete, kNone };

// Reads one mouse report at the start of `s`; `length` gets its size.
Report read_report(std::string_view s, size_t& length) {
    const std::string_view sgr = "\x1b[<", x10 = "\x1b[M";
    if (s.size() < 3) {
        // A prefix of either introducer: the rest may be on its way.
        return (sgr.substr(0, s.size()) == s) ? Report::kIncomplete : Report::kNone;
    }
    if (s.substr(0, 3) == x10) {
        if (s.size() < kX10) return Report::kIncomplete;
        length = kX10;
        const int code = static_cast<unsigned char>(s[3]) - 32;
        return (code & kMotion) || (code & 3) == kRelease ? Report::kOther : Report::kPress;
    }
    if (s.substr(0, 3) != sgr) return Report::kNone;
    // ESC [ < code ; column ; row, then M for a press or m for a release.
    int code = 0, fields = 1;
    for (size_t i = 3; i < s.size(); ++i) {
        if (i >= kMaxMouseReport) return Report::kNone;
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (fields == 1 && code < 1000) code = code * 10 + (c - '0');
        } else if (c == ';') {
            ++fields;
        } else if ((c == 'M' || c == 'm') && fields == 3) {
            length = i + 1;
            return c == 'm' || (code & kMotion) ? Report::kOther : Report::kPress;
        } else {
            return Report::kNone;
        }
    }
    return Report::kIncomplete;
}

} // namespace

InputVerdict judge_input(std::string_view bytes, size_t* judged) {
    size_t done = 0;
    InputVerdict verdict = InputVerdict::kIgnored;
    while (done < bytes.size() && verdict == InputVerdict::kIgnored) {
        size_t length = 0;
        switch (read_report(bytes.substr(done), length)) {
        case Report::kPress:
        case Report::kNone: verdict = InputVerdict::kEnds; break; // a press, or a key
        case Report::kIncomplete: verdict = InputVerdict::kIncomplete; break;
        case Report::kOther: done += length; break;
        }
    }
    if (judged) *judged = done;
    return verdict;
}
