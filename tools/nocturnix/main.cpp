// The reader in a real terminal.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <sys/ioctl.h>
#include <unistd.h>

#include "core/main.h"
#include "hosts/terminal/capabilities.h"
#include "hosts/terminal/final_screen.h"
#include "hosts/terminal/session.h"
#include "hosts/tty/tty_link.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/output_speed.h"
#include "tools/cli/command_line.h"
#include "tools/descriptions/descriptions.h"
#include "tools/issue_folder/issue_folder.h"
#include "tools/nocturnix/plain_reader.h"

namespace {

const cli::Tool kTool{
    "nocturnix", "usage: nocturnix [--plain] [DIR]\n"
                 "  the reader of NOCTURNIX #5 'ZORVANTHELMIX', full screen in this terminal.\n"
                 "  It reads the issue in DIR; without DIR, in this folder when it holds\n"
                 "  ZEB1.DAT, else in the issue folder made or installed beside the program.\n"
                 "  --plain  the issue as plain lines of text, with no screen drawing: for screen\n"
                 "           readers, braille displays and terminals that cannot draw the screen\n"
                 "           (also NOCTURNIX_PLAIN=1)\n"};

// NOCTURNIX_PLAIN: "1" asks for the plain reader, "0" or nothing for the full screen.
bool plain_from_environment(bool& plain, std::string& error) {
    std::optional<bool> chosen;
    if (!term::choose<bool>("NOCTURNIX_PLAIN", term::environment_value("NOCTURNIX_PLAIN"),
                            {{"1", true}, {"0", false}}, chosen, error))
        return false;
    plain = chosen.value_or(false);
    return true;
}

// The plain reader in the issue's folder: lines in and out, no terminal modes.
int run_plain(cp437::Charset charset) {
    plain::Options options;
    winsize size{};
    const int rows =
        isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0
            ? size.ws_row
            : 24;
    options.page_lines = plain::page_lines_for(rows);
    options.charset = charset;
    std::string error;
    if (!descriptions::load(descriptions::kFileName, options.descriptions, error))
        std::fprintf(stderr, "nocturnix: %s; the art is named by its captions alone\n",
                     error.c_str());
    return plain::run(options);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(kTool, args)) return *status;
    bool plain = false;
    std::vector<std::string> folders;
    for (const std::string& arg : args) {
        if (arg == "--plain")
            plain = true;
        else if (!cli::first_option({arg}).empty())
            return cli::bad_usage(kTool, "unknown option " + arg);
        else
            folders.push_back(arg);
    }
    if (folders.size() > 1) return cli::bad_usage(kTool, "one issue folder at most");
    // The environment is read before anything else: a bad value is refused at once.
    std::string error;
    term::Capabilities caps;
    if ((!plain && !plain_from_environment(plain, error)) ||
        !term::capabilities_from_environment(term::read_environment(), caps, error)) {
        cli::report(kTool, error);
        return cli::kUsageError;
    }

    // The issue is found before the terminal is touched; the reader then runs in its
    // folder, where it opens ZEB1.DAT and runs the picture programs by name.
    const IssueFolder issue = find_issue_folder(folders.empty() ? "" : folders[0], "nocturnix DIR");
    if (!issue.error.empty()) {
        cli::report(kTool, issue.error);
        return 1;
    }
    if (chdir(issue.path.c_str()) != 0) {
        cli::report(kTool, issue.path + ": " + std::strerror(errno));
        return 1;
    }
    if (plain) return run_plain(caps.charset);
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        cli::report(kTool, "run me in a terminal (standard input and output must be a terminal)");
        return 1;
    }
    uint32_t speed = 0;
    if (!dos::output_speed_from_environment(speed, error)) {
        cli::report(kTool, error);
        return cli::kUsageError;
    }
    dos::set_output_speed(speed);
    tty::TtyLink link;
    if (!link.open(term::link_modes(caps), &error)) {
        cli::report(kTool, error);
        return 1;
    }
    term::Session session(link, caps, "nocturnix", "nocturnix --plain");
    session.start();
    dos::attach_host(&session);
    int status = 0;
    try {
        status = nocturnix_main();
        session.present();
    } catch (const term::LinkClosed&) {
        // The terminal went away: there is no one left to show anything to.
    }
    dos::attach_host(nullptr);
    link.close();
    if (session.closed()) return 0;

    // The farewell stays in the shell once the alternate screen is gone.
    const dos::Machine& m = dos::machine();
    std::string text = term::final_screen_text(m.vram, m.rows, m.cursor_y, caps.charset);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return status;
}
