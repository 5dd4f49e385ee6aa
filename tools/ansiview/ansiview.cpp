// ansiview: an ANSI art file played through the emulated DOS console, in this
// terminal or headless into a PNG, text, raw cells or an animated GIF; or many files
// into PNGs at once. The parts are in the ansiview library beside this file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/render.h"
#include "hosts/terminal/session.h"
#include "hosts/tty/tty_link.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/output_speed.h"
#include "tools/ansiview/ansiview_args.h"
#include "tools/ansiview/batch.h"
#include "tools/ansiview/draw.h"
#include "tools/ansiview/art_input.h"
#include "tools/ansiview/info.h"
#include "tools/ansiview/record.h"
#include "tools/ansiview/sauce.h"
#include "tools/cli/command_line.h"
#include "tools/output/output_file.h"

namespace {

// Plays as the reader does: a key typed while the piece plays stops it after the byte
// just written, and is taken; then the screen stays until a key.
void play_until_key(std::string_view art) {
    for (char c : art) {
        dos::write_stdout(static_cast<uint8_t>(c));
        if (dos::kbhit()) break;
    }
    while (dos::kbhit())
        dos::getch();
}

int play_in_terminal(const ansiview::Args& args, std::string_view art,
                     const term::Capabilities& caps) {
    tty::TtyLink link;
    std::string error;
    if (!link.open(term::link_modes(caps), &error)) {
        ansiview::report(error);
        return 1;
    }
    term::Session session(link, caps, "ansiview");
    session.start();
    dos::attach_host(&session);
    try {
        dos::textmode(args.rows == 50 ? 64 : 3);
        dos::set_output_speed(args.play.speed);
        play_until_key(art);
        dos::getch();
    } catch (const term::LinkClosed&) {
        // The terminal went away: nothing more to show.
    }
    dos::attach_host(nullptr);
    link.close();
    return 0;
}

// --info: each file described on standard output; one that cannot be read is named
// and the rest are still described.
int describe_all(const ansiview::Args& args, const ansiview::Loaded& loaded, int status) {
    for (const std::string& file : args.files) {
        std::string storage, error;
        std::string_view bytes;
        if (!ansiview::input_bytes(file, loaded, storage, bytes, &error)) {
            ansiview::report(error);
            status = 1;
            continue;
        }
        std::fputs(ansiview::describe(file, bytes).c_str(), stdout);
    }
    return std::fflush(stdout) == 0 ? status : 1;
}

bool write_output(const ansiview::Args& args, const ansiview::Settings& settings,
                  const ansiview::Drawing& d, std::string* error) {
    if (args.output == ansiview::Args::Output::kPng) {
        const auto png = [&settings, &d](std::FILE* out, std::string* why) {
            return render::write_png(out, d.cells, d.rows, d.look(settings.look), why);
        };
        return tool_output::write_file(args.out_path, png, error);
    }
    if (args.output == ansiview::Args::Output::kText)
        return tool_output::write_file(args.out_path, render::screen_text(d.cells, d.rows, d.cols),
                                       error);
    const std::string_view cells(reinterpret_cast<const char*>(d.cells),
                                 static_cast<size_t>(d.rows) * static_cast<size_t>(d.cols) * 2);
    return tool_output::write_file(args.out_path, cells, error);
}

} // namespace

int main(int argc, char** argv) {
    const cli::Tool tool{"ansiview", ansiview::usage()};
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(tool, arguments)) return *status;
    ansiview::Args args;
    std::string error;
    if (!ansiview::parse_args(arguments, args, error)) return cli::bad_usage(tool, error);
    // Folders and packs, for the outputs that take many files.
    ansiview::Loaded loaded;
    int expanded = 0;
    if (args.info || args.output == ansiview::Args::Output::kPngDir) {
        if (!ansiview::expand_folders(args.files, &error)) {
            ansiview::report(error);
            return 1;
        }
        expanded = ansiview::expand_packs(args.files, loaded) ? 0 : 1;
    }
    if (args.info) return describe_all(args, loaded, expanded);
    // Only a piece that plays at the console's pace reads the pace from the environment.
    const bool paced = args.output == ansiview::Args::Output::kTerminal ||
                       args.output == ansiview::Args::Output::kRecord;
    if (paced && !args.play.speed_given &&
        !dos::output_speed_from_environment(args.play.speed, error)) {
        ansiview::report(error);
        return cli::kUsageError;
    }
    // Only a piece played in the terminal reads what the terminal can do.
    term::Capabilities caps;
    if (args.output == ansiview::Args::Output::kTerminal &&
        !term::capabilities_from_environment(term::read_environment(), caps, error)) {
        ansiview::report(error);
        return cli::kUsageError;
    }
    if (args.output == ansiview::Args::Output::kPngDir) {
        const std::string clash = ansiview::png_name_clash(args.files);
        if (!clash.empty()) return cli::bad_usage(tool, clash);
        return std::max(ansiview::convert_all(args, loaded), expanded);
    }

    std::string bytes;
    if ((args.output != ansiview::Args::Output::kTerminal &&
         !ansiview::output_apart(args.files.front(), args.out_path, &error)) ||
        !ansiview::read_art(args.files.front(), bytes, &error)) {
        ansiview::report(error);
        return 1;
    }
    const ansiview::Settings settings =
        ansiview::settings_for_file(args, bytes, args.files.front());
    if (!settings.note.empty()) ansiview::report(settings.note);
    args.rows = settings.rows;
    if (paced && !settings.not_art.empty()) {
        ansiview::report(args.files.front() + ": is no art: " + settings.not_art);
        return 1;
    }
    if (paced && settings.format != ansiview::ArtFormat::kAnsi &&
        settings.format != ansiview::ArtFormat::kPcBoard) {
        ansiview::report(
            args.files.front() +
            ": binary text, XBin and Artworx are drawn headless: give --png, --text or --cells");
        return 1;
    }
    std::string translated;
    const std::string_view art = ansiview::text_art(settings, bytes, translated);
    if (args.output == ansiview::Args::Output::kTerminal) return play_in_terminal(args, art, caps);
    if (args.output == ansiview::Args::Output::kRecord) return ansiview::record(args, art);

    ansiview::TallCanvas tall;
    ansiview::Drawing d;
    if (!ansiview::draw(args, settings, bytes, tall, d, &error)) {
        ansiview::report(args.files.front() + ": " + error);
        return 1;
    }
    std::string().swap(bytes); // the picture is written from the cells
    if (!d.note.empty()) ansiview::report(args.files.front() + ": " + d.note);
    if (!write_output(args, settings, d, &error)) {
        ansiview::report(error);
        return 1;
    }
    return 0;
}
