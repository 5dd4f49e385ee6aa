// issue-edition: writes the issue for every reader from its sources: the web edition,
// a static site that needs no script, and the e-book, an EPUB 3 file.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/cli/command_line.h"
#include "tools/edition/issue_model.h"
#include "tools/edition/writers.h"

namespace {

const cli::Tool kTool{
    "issue-edition",
    "usage: issue-edition web|epub --articles DIR --descriptions FILE --images DIR\n"
    "                     --issue DIR --site DIR --out PATH\n"
    "  writes the issue from its sources: web, a static site into the folder PATH\n"
    "  (an earlier edition there is replaced); epub, an EPUB 3 e-book into the file\n"
    "  PATH. --images holds ansi/NN-name.png and .gif and pictures/NAME.png, --issue\n"
    "  the issue folder (its VGA pictures), --site the style sheets and the search\n"};

} // namespace

int main(int argc, char** argv) {
    // The program name is skipped, so args[0] is the command and the options follow it in pairs.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // When help or a version is asked for, answer_help_or_version yields a status and main returns
    // it without reading anything else.
    if (auto status = cli::answer_help_or_version(kTool, args)) return *status;
    if (args.empty()) return cli::bad_usage(kTool, "web or epub?");
    const std::string command = args[0];
    if (command != "web" && command != "epub")
        return cli::bad_usage(kTool, "unknown command " + command);
    // Every option starts empty, and an empty value later counts as missing, so an option given as
    // an empty string is refused like one never given.
    std::map<std::string, std::string> options{{"--articles", ""}, {"--descriptions", ""},
                                               {"--images", ""},   {"--issue", ""},
                                               {"--site", ""},     {"--out", ""}};
    // Options are read in pairs from args[1]. A repeated option keeps its last value: "web --out a
    // --out b" writes to b.
    for (size_t i = 1; i < args.size(); i += 2) {
        const auto option = options.find(args[i]);
        if (option == options.end()) return cli::bad_usage(kTool, "unknown option " + args[i]);
        if (i + 1 >= args.size()) return cli::bad_usage(kTool, args[i] + " needs a value");
        option->second = args[i + 1];
    }
    for (const auto& [name, value] : options)
        if (value.empty()) return cli::bad_usage(kTool, name + " is missing");

    // Only the four source paths go to load_issue; --site and --out go to the chosen writer.
    const edition::Inputs inputs{options["--articles"], options["--descriptions"],
                                 options["--images"], options["--issue"]};
    edition::Issue issue;
    std::string error;
    // The && stops at a failed load, so no writer runs. Both steps report through the same error
    // string.
    const bool ok =
        edition::load_issue(inputs, issue, error) &&
        (command == "web" ? edition::write_web(issue, options["--site"], options["--out"], error)
                          : edition::write_book(issue, options["--site"], options["--out"], error));
    if (!ok) {
        cli::report(kTool, error);
        return 1;
    }
    return 0;
}
