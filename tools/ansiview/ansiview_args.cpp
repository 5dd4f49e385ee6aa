/*
 * Turns ansiview's argument list into Args. parse_args offers each argument first to the shared
 * playback parser, and hands any argument that parser declines to take_argument. It then folds a
 * --record file into the output choice, and check_combination last rejects options that cannot go
 * together. Failures come back as a message in `error`, never as an exception.
 */
#include "tools/ansiview/ansiview_args.h"

#include <charconv>
#include <string_view>

#include "tools/cli/command_line.h"

namespace ansiview {
namespace {

using Output = Args::Output;

// The options that choose a headless output, one at most; --record is the fifth.
struct OutputOption {
    std::string_view name;
    Output output;
    // The words for the error when the option comes last with no value, as in "--png needs an
    // output file".
    const char* value; // what it needs
};
constexpr OutputOption kOutputOptions[] = {
    {"--png", Output::kPng, "an output file"},
    {"--text", Output::kText, "an output file"},
    {"--cells", Output::kCells, "an output file"},
    {"--png-dir", Output::kPngDir, "a folder"},
};
constexpr const char* kOnlyOneOutput = "only one of --png, --text, --cells, --record and --png-dir";

// A linear search of the table that returns nullptr when the argument names no headless output, so
// take_argument goes on to its unknown-option and file cases.
const OutputOption* output_option(const std::string& name) {
    for (const OutputOption& o : kOutputOptions)
        if (o.name == name) return &o;
    return nullptr;
}

// Reads one argument that is no shared playback option at args[i] (and its value).
bool take_argument(const std::vector<std::string>& args, size_t& i, Args& parsed,
                   std::string& error) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--rows") {
        // Only the exact strings "25" and "50" pass, so std::stoi below cannot throw, and "025" or
        // "25x" are refused.
        if (!has_value || (args[i + 1] != "25" && args[i + 1] != "50")) {
            error = "--rows takes 25 or 50";
            return false;
        }
        // The pre-increment moves i onto the value, so the caller's loop resumes after it.
        // rows_given lets a SAUCE font choose 50 rows only when --rows was absent.
        parsed.rows = std::stoi(args[++i]);
        parsed.rows_given = true;
    } else if (a == "--letters") {
        if (!has_value || (args[i + 1] != "8" && args[i + 1] != "9")) {
            error = "--letters takes 8 or 9";
            return false;
        }
        parsed.letter_width = std::stoi(args[++i]);
    } else if (a == "--width") {
        int width = 0;
        // With no value following, the option's own text is parsed instead; it is no number, so
        // the same error results.
        const std::string& value = has_value ? args[i + 1] : a;
        const auto [stop, ec] = std::from_chars(value.data(), value.data() + value.size(), width);
        // The number must fill the whole value: "80x" stops early, and "0" or "300" fall outside 1
        // to 255.
        if (ec != std::errc() || stop != value.data() + value.size() || width < 1 || width > 255) {
            error = "--width takes a number of columns from 1 to 255";
            return false;
        }
        parsed.width = width;
        ++i;
    } else if (a == "--ice" || a == "--no-ice") {
        parsed.ice = a == "--ice";
    } else if (a == "--aspect" || a == "--no-aspect") {
        parsed.aspect = a == "--aspect";
    } else if (a == "--info") {
        parsed.info = true;
    } else if (a == "--tall") {
        parsed.tall = true;
    } else if (const OutputOption* o = output_option(a)) {
        if (!has_value) {
            error = a + " needs " + o->value;
            return false;
        }
        // A second output option fails here in either order, because the first one already moved
        // output off kTerminal.
        if (parsed.output != Output::kTerminal) {
            error = kOnlyOneOutput;
            return false;
        }
        parsed.output = o->output;
        parsed.out_path = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
        error = "unknown option " + a;
        return false;
    } else {
        parsed.files.push_back(a);
    }
    return true;
}

// What cannot go together, once every argument is read.
bool check_combination(const Args& parsed, std::string& error) {
    // The rules are tried in order and only the first broken one is reported: --info with two
    // files and --png names the --info conflict.
    if (parsed.files.empty())
        error = "no file given";
    else if (parsed.info && parsed.output != Output::kTerminal)
        error = "--info describes files: it goes with no output";
    else if (parsed.files.size() > 1 && parsed.output != Output::kPngDir && !parsed.info)
        error = "only one file (many with --png-dir)";
    else if (parsed.tall && parsed.output == Output::kTerminal)
        error = "--tall draws headless: give --png, --text or --cells";
    else if (parsed.tall && parsed.output == Output::kRecord)
        error = "--record plays on the screen: --tall cannot go with it";
    else if (parsed.width > 0 &&
             (parsed.output == Output::kTerminal || parsed.output == Output::kRecord))
        error = "--width draws headless on a wider or narrower canvas than the 80-column "
                "screen: give --png, --text, --cells or --png-dir";
    else
        return playback::check_options(parsed.play, error);
    return false;
}

} // namespace

const char* usage() {
    // The text is built once, on the first call, as a function-local static, so the pointer from
    // c_str stays valid for the rest of the program.
    static const std::string kUsage =
        std::string("usage: ansiview FILE [--rows 25|50] ") + playback::kSpeedSynopsis +
        "\n"
        "       ansiview FILE [--rows 25|50] [--tall] [--png OUT | --text OUT | --cells OUT]\n"
        "       ansiview FILE [--rows 25|50] " +
        playback::kSpeedSynopsis + "\n                " + playback::kRecordSynopsis +
        "\n"
        "       ansiview --png-dir DIR [--rows 25|50] [--tall] FILE...\n"
        "       ansiview --info FILE...\n"
        "  plays an ANSI art file through the DOS console in this terminal at the\n"
        "  console's pace (a key stops it), then waits for a key; with --png, --text or\n"
        "  --cells it draws headless into OUT instead (--tall: on a canvas as tall as the\n"
        "  piece, however tall); --png-dir draws every FILE into DIR as a PNG named after\n"
        "  it, and exits 1 if any failed; --info prints each FILE's SAUCE record\n"
        "  a picture follows its file's SAUCE hints unless told otherwise:\n"
        "    --ice, --no-ice       the blink bit as a bright background, or as blink\n"
        "    --letters 8|9         letters 8 or 9 pixels wide (the ninth repeats the\n"
        "                          eighth for the line-drawing characters, as VGA does)\n"
        "    --aspect, --no-aspect stretched to 4:3 as a CRT showed it, or square pixels\n"
        "    --width N             N columns (1 to 255) instead of 80\n" +
        playback::help() + "  " + dos::kOutputSpeedVariable + " sets RATE when --speed does not\n";
    return kUsage.c_str();
}

// An option's value is consumed by advancing i inside take_option or take_argument, so the loop's
// ++i lands on the next unread argument.
bool parse_args(const std::vector<std::string>& args, Args& parsed, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const playback::Taken taken = playback::take_option(args, i, parsed.play, error);
        if (taken == playback::Taken::kBad) return false;
        if (taken == playback::Taken::kNotOurs && !take_argument(args, i, parsed, error))
            return false;
    }
    // --record is parsed by the playback options, so it meets the single-output rule only here. A
    // --png given alongside it gets the same message as two headless outputs.
    if (!parsed.play.record_file.empty()) {
        if (parsed.output != Output::kTerminal) {
            error = kOnlyOneOutput;
            return false;
        }
        parsed.output = Output::kRecord;
        parsed.out_path = parsed.play.record_file;
    }
    // This runs after the record step so that the checks on kRecord can see it.
    return check_combination(parsed, error);
}

void report(const std::string& message) {
    cli::report({"ansiview", usage()}, message);
}

} // namespace ansiview
