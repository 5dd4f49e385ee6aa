// What every program of the project does with its command line before its own
// options: -h and --help print the usage on standard output, --version the version;
// a command line the program cannot take gets its message and the usage on standard
// error and exit status 2.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace cli {

constexpr int kUsageError = 2; // exit status of a bad command line

struct Tool {
    const char* name;  // the program's name as a person types it
    const char* usage; // the whole usage text, ending in a line feed
};

// The project's version, the same for every program.
const char* version();

// Answers -h, --help and --version wherever they stand among `args` (the arguments
// after the program name). Returns the exit status when it answered, else nothing.
std::optional<int> answer_help_or_version(const Tool& tool, const std::vector<std::string>& args);

// Writes "NAME: MESSAGE" and the usage to standard error; returns kUsageError.
int bad_usage(const Tool& tool, const std::string& message);

// For programs that take no options: the first argument that looks like one ("-x",
// "--x"; a lone "-" is not), or "" when there is none.
std::string first_option(const std::vector<std::string>& args);

} // namespace cli
