// issue-pack: builds the issue's content data file from its article and ANSI sources,
// or lists what a built data file holds.
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/cli/command_line.h"
#include "tools/input/read_input.h"
#include "tools/issue-pack/build.h"
#include "tools/issue-pack/output.h"
#include "tools/output/output_file.h"

namespace {

// An issue data file is about 320 KB; the last record has no room to end it, so a
// file may be larger, but a listing reads no more than this.
constexpr size_t kMaxListed = 16 * tool_input::kMiB;

const cli::Tool kTool{"issue-pack",
                      "usage: issue-pack build --articles DIR --ansi DIR --out FILE\n"
                      "       issue-pack list FILE\n"
                      "  build: packs the articles (*.txt) and ANSI pieces (*.ans) into the\n"
                      "  issue's data file, refusing what does not fit; list: what a data\n"
                      "  file holds\n"};

int usage(const std::string& message) {
    return cli::bad_usage(kTool, message);
}

int build(int argc, char** argv) {
    std::string articles, ansi, out;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--articles")
            articles = argv[i + 1];
        else if (option == "--ansi")
            ansi = argv[i + 1];
        else if (option == "--out")
            out = argv[i + 1];
        else
            return usage("unknown option " + option);
    }
    if (argc % 2 != 0) return usage(std::string(argv[argc - 1]) + " needs a value");
    if (articles.empty() || ansi.empty() || out.empty())
        return usage("build needs --articles, --ansi and --out");

    // Refused before anything is built: --out names the one file the build replaces.
    std::string target, error;
    if (!issue_pack::output_target(out, target, error)) {
        cli::report(kTool, error);
        return 1;
    }
    std::vector<issue_pack::Source> article_sources, ansi_sources;
    if (!issue_pack::read_sources(articles, ".txt", article_sources, error) ||
        !issue_pack::read_sources(ansi, ".ans", ansi_sources, error)) {
        cli::report(kTool, error);
        return 1;
    }
    const issue_pack::BuildResult result = issue_pack::build_issue(article_sources, ansi_sources);
    for (const std::string& warning : result.warnings)
        cli::report(kTool, "warning: " + warning);
    for (const std::string& refusal : result.errors)
        cli::report(kTool, "error: " + refusal);
    // A failed build leaves whatever --out named as it was.
    if (!result.ok) return 1;
    if (!tool_output::write_file(target, result.image, &error)) {
        cli::report(kTool, error);
        return 1;
    }
    return 0;
}

int list(const char* path) {
    std::string image, error;
    if (!tool_input::read_input(path, kMaxListed, image, error) ||
        !issue_pack::looks_like_issue(image, error)) {
        cli::report(kTool, std::string(path) + ": " + error);
        return 1;
    }
    std::cout << issue_pack::list_issue(image);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(kTool, arguments)) return *status;
    if (argc >= 2 && std::string(argv[1]) == "build") return build(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "list") {
        const std::string option = cli::first_option(arguments);
        if (!option.empty()) return usage("unknown option " + option);
        if (argc != 3) return usage("list takes one file");
        return list(argv[2]);
    }
    if (argc < 2) return usage("no command given");
    const std::string first = argv[1];
    return usage((first[0] == '-' ? "unknown option " : "unknown command ") + first);
}
