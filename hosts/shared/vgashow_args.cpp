/*
 * Accepts two command lines for the picture program. A lone word not starting with '-' is the
 * short form; anything else needs exactly one picture and -M 320x200x256, with -SUPPRESS and -Q
 * allowed and ignored. The first problem found stops parsing.
 */
#include "hosts/shared/vgashow_args.h"

VgaShowArgs parse_vga_show_args(const std::vector<std::string>& args) {
    VgaShowArgs out;
    // A lone option falls through to the loop below, so 'vgashow -Q' reports that no picture was
    // given.
    if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') {
        out.picture = args[0];
        out.ends_by_itself = true;
        return out;
    }
    bool mode_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-SUPPRESS" || a == "-Q") continue;
        if (a == "-M") {
            if (i + 1 >= args.size()) {
                out.error = "-M needs a display mode";
                return out;
            }
            // The pre-increment consumes the mode, so the loop goes on after it.
            if (args[++i] != "320x200x256") {
                out.error = "unsupported display mode " + args[i] + " (only 320x200x256)";
                return out;
            }
            mode_given = true;
            continue;
        }
        if (!a.empty() && a[0] == '-') {
            out.error = "unknown option " + a;
            return out;
        }
        if (!out.picture.empty()) {
            out.error = "more than one picture given";
            return out;
        }
        out.picture = a;
    }
    if (out.picture.empty())
        out.error = "no picture given";
    else if (!mode_given)
        out.error = "the long form needs -M 320x200x256";
    return out;
}
