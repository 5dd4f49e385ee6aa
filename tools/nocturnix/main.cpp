// The reader in a real terminal.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/main.h"
#include "hosts/terminal/final_screen.h"
#include "hosts/terminal/terminal_host.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/output_speed.h"
#include "tools/cli/command_line.h"
#include "tools/nocturnix/issue_folder.h"

namespace {

const cli::Tool kTool{
    "nocturnix", "usage: nocturnix [DIR]\n"
                 "  the reader of NOCTURNIX #5 'ZORVANTHELMIX', full screen in this terminal.\n"
                 "  It reads the issue in DIR; without DIR, in this folder when it holds\n"
                 "  ZEB1.DAT, else in the issue folder made or installed beside the program.\n"};

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(kTool, args)) return *status;
    if (const std::string option = cli::first_option(args); !option.empty())
        return cli::bad_usage(kTool, "unknown option " + option);
    if (args.size() > 1) return cli::bad_usage(kTool, "one issue folder at most");

    // The issue is found before the terminal is touched; the reader then runs in its
    // folder, where it opens ZEB1.DAT and runs the picture programs by name.
    std::error_code ignored;
    const IssueFolder issue = find_issue_folder(args.empty() ? "" : args[0],
                                                std::filesystem::current_path(ignored).string(),
                                                program_dir(), INSTALLED_ISSUE);
    if (!issue.error.empty()) {
        std::fprintf(stderr, "nocturnix: %s\n", issue.error.c_str());
        return 1;
    }
    if (chdir(issue.path.c_str()) != 0) {
        std::fprintf(stderr, "nocturnix: %s: %s\n", issue.path.c_str(), std::strerror(errno));
        return 1;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "nocturnix: run me in a terminal (standard input and output must "
                             "be a terminal)\n");
        return 1;
    }
    uint32_t speed = 0;
    std::string error;
    if (!dos::output_speed_from_environment(speed, error)) {
        std::fprintf(stderr, "nocturnix: %s\n", error.c_str());
        return 2;
    }
    dos::set_output_speed(speed);
    term::TerminalHost host(term::HostOptions{});
    if (!host.start(&error)) {
        std::fprintf(stderr, "nocturnix: %s\n", error.c_str());
        return 1;
    }
    dos::attach_host(&host);
    int status = nocturnix_main();
    host.present();
    dos::attach_host(nullptr);
    host.restore();

    // The farewell stays in the shell once the alternate screen is gone.
    const dos::Machine& m = dos::machine();
    std::string text = term::final_screen_text(m.vram, m.rows, m.cursor_y);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return status;
}
