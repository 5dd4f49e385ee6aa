// picture-sheet FOLDER: runs each of the eleven picture routines on the emulated PC and
// writes what the screen shows as FOLDER/<name>.png, to look the pictures over.
#include <cstdio>
#include <filesystem>
#include <string>

#include "display/pictures.h"
#include "hosts/headless/render.h"
#include "platform/machine.h"

namespace {

struct Sheet {
    const char* name;
    void (*routine)();
};

const Sheet kSheets[] = {
    {"menu1", Menu1},           {"menu2", Menu2},           {"menu3", Menu3},
    {"menu4", Menu4},           {"menu5", Menu5},           {"menu6", Menu6},
    {"menu7", Menu7},           {"menu8", Menu8},           {"openmenu", OpenMenu},
    {"showreader", ShowReader}, {"showcloser", ShowCloser},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture-sheet FOLDER\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (const Sheet& sheet : kSheets) {
        dos::reset_machine();
        sheet.routine();
        const dos::Machine& m = dos::machine();
        // 8-pixel font in the 50-row mode, 16 in the 25-row mode, as a VGA shows them
        const int font_height = m.rows == 50 ? 8 : 16;
        const std::string path = std::string(argv[1]) + "/" + sheet.name + ".png";
        std::string error;
        if (!render::write_png(path, m.vram, m.rows, font_height, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
