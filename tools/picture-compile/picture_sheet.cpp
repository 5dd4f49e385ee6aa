// picture-sheet FOLDER: runs each of the eleven picture routines on the emulated PC and
// writes what the screen shows as FOLDER/<name>.png, to look the pictures over.
#include <cstdio>
#include <filesystem>
#include <string>

#include "display/pictures.h"
#include "hosts/headless/render.h"
#include "platform/machine.h"
#include "tools/cli/command_line.h"
#include "tools/output/output_file.h"

namespace {

struct Sheet {
    const char* name;
    void (*routine)();
};

const Sheet kSheets[] = {
#define PICTURE(routine, name, rows, first, last, kind) {name, routine},
#include "picture_list.inc"
#undef PICTURE
};

} // namespace

int main(int argc, char** argv) {
    const cli::Tool tool{"picture-sheet",
                         "usage: picture-sheet FOLDER\n"
                         "  writes each of the eleven full-screen pictures as FOLDER/NAME.png\n"};
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(tool, args)) return *status;
    if (const std::string option = cli::first_option(args); !option.empty())
        return cli::bad_usage(tool, "unknown option " + option);
    if (args.size() != 1) return cli::bad_usage(tool, "give one folder");
    std::error_code made;
    std::filesystem::create_directories(argv[1], made);
    if (made) {
        cli::report(tool, std::string("cannot make the folder ") + argv[1] + ": " + made.message());
        return 1;
    }
    for (const Sheet& sheet : kSheets) {
        dos::reset_machine();
        sheet.routine();
        const dos::Machine& m = dos::machine();
        // 8-pixel font in the 50-row mode, 16 in the 25-row mode, as a VGA shows them
        const int font_height = m.rows == 50 ? 8 : 16;
        const std::string path = std::string(argv[1]) + "/" + sheet.name + ".png";
        std::string error;
        const auto png = [&m, font_height](std::FILE* out, std::string* why) {
            return render::write_png(out, m.vram, m.rows, font_height, why);
        };
        if (!tool_output::write_file(path, png, &error)) {
            cli::report(tool, error);
            return 1;
        }
        std::printf("%s\n", cli::visible(path).c_str());
    }
    return 0;
}
