#include "tools/ansiview/ansiview_args.h"

namespace ansiview {

const char kUsage[] =
    "usage: ansiview FILE [--rows 25|50] [--tall] [--png OUT | --text OUT | --cells OUT]\n"
    "  plays an ANSI art file through the DOS console in this terminal, then waits\n"
    "  for a key; with --png, --text or --cells it draws headless into OUT instead\n"
    "  (--tall: on a canvas as tall as the piece, up to 2000 rows)\n";

bool ParseArgs(const std::vector<std::string>& args, Args& parsed, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool has_value = i + 1 < args.size();
        if (a == "--rows") {
            if (!has_value || (args[i + 1] != "25" && args[i + 1] != "50")) {
                error = "--rows takes 25 or 50";
                return false;
            }
            parsed.rows = std::stoi(args[++i]);
        } else if (a == "--tall") {
            parsed.tall = true;
        } else if (a == "--png" || a == "--text" || a == "--cells") {
            if (!has_value) {
                error = a + " needs an output file";
                return false;
            }
            if (parsed.output != Args::Output::Terminal) {
                error = "only one of --png, --text and --cells";
                return false;
            }
            parsed.output = a == "--png"    ? Args::Output::Png
                            : a == "--text" ? Args::Output::Text
                                            : Args::Output::Cells;
            parsed.out_path = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (parsed.file.empty()) {
            parsed.file = a;
        } else {
            error = "only one file";
            return false;
        }
    }
    if (parsed.file.empty()) {
        error = "no file given";
        return false;
    }
    if (parsed.tall && parsed.output == Args::Output::Terminal) {
        error = "--tall draws headless: give --png, --text or --cells";
        return false;
    }
    return true;
}

size_t ArtLength(const std::string& data) {
    constexpr size_t kSauceSize = 128;
    if (data.size() < kSauceSize || data.compare(data.size() - kSauceSize, 5, "SAUCE") != 0)
        return data.size();
    size_t sauce = data.size() - kSauceSize;
    size_t eof_mark = data.rfind('\x1a', sauce == 0 ? 0 : sauce - 1);
    return eof_mark == std::string::npos ? sauce : eof_mark;
}

} // namespace ansiview
