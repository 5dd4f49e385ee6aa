/*
 * Reads an art file whole, within kMaxArt, and refuses an output path that names the input file
 * itself.
 */
#include "tools/ansiview/art_input.h"

#include <sys/stat.h>

namespace ansiview {

bool read_art(const std::string& path, std::string& art, std::string* error) {
    std::string why;
    if (tool_input::read_input(path, kMaxArt, art, why)) return true;
    *error = "cannot open " + path + ": " + why;
    return false;
}

bool output_apart(const std::string& input, const std::string& out, std::string* error) {
    struct stat in {
    }, to{};
    // A path that cannot be stat-ed, such as an output not yet written, cannot be the input, so it
    // passes.
    if (stat(input.c_str(), &in) != 0 || stat(out.c_str(), &to) != 0) return true;
    if (in.st_dev != to.st_dev || in.st_ino != to.st_ino) return true;
    *error = out + " is the input file " + input + ": give another output";
    return false;
}

} // namespace ansiview
