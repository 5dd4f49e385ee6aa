// issue-pack: builds the issue's content data file from its article and ANSI sources,
// or lists what a built data file holds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/cli/command_line.h"
#include "tools/issue-pack/build.h"

namespace {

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

    std::vector<issue_pack::Source> article_sources, ansi_sources;
    std::string error;
    if (!issue_pack::read_sources(articles, ".txt", article_sources, error) ||
        !issue_pack::read_sources(ansi, ".ans", ansi_sources, error)) {
        std::cerr << "issue-pack: " << error << "\n";
        return 1;
    }
    const issue_pack::BuildResult result = issue_pack::build_issue(article_sources, ansi_sources);
    for (const std::string& warning : result.warnings)
        std::cerr << "issue-pack: warning: " << warning << "\n";
    for (const std::string& refusal : result.errors)
        std::cerr << "issue-pack: error: " << refusal << "\n";
    if (!result.ok) {
        // A stale file from an earlier run must not pass for this one.
        std::error_code ignored;
        std::filesystem::remove(out, ignored);
        return 1;
    }

    const std::string temporary = out + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(result.image.data(), static_cast<std::streamsize>(result.image.size()));
        if (!file.flush()) {
            std::cerr << "issue-pack: " << temporary << ": cannot be written\n";
            return 1;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, out, code);
    if (code) {
        std::cerr << "issue-pack: " << out << ": " << code.message() << "\n";
        return 1;
    }
    return 0;
}

int list(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "issue-pack: " << path << ": cannot be opened\n";
        return 1;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::cout << issue_pack::list_issue(bytes.str());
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
