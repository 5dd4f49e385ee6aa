#include "tools/cli/command_line.h"

#include <cstdio>

namespace cli {

const char* version() {
    return NOCTURNIX_VERSION;
}

std::optional<int> answer_help_or_version(const Tool& tool, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            std::fputs(tool.usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (arg == "--version") {
            std::printf("%s (nocturnix) %s\n", tool.name, version());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}

int bad_usage(const Tool& tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%s", tool.name, message.c_str(), tool.usage);
    return kUsageError;
}

std::string first_option(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-') return arg;
    return "";
}

} // namespace cli
