// What every program of the project does with its command line before its own
// options: -h and --help print the usage on standard output, --version the version;
// a command line the program cannot take gets its message and the usage on standard
// error and exit status 2.
#pragma once
#include <optional>
#include <string>
#include <string_view>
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

// Writes "NAME: MESSAGE" and a line feed to standard error, the message made visible.
void report(const Tool& tool, const std::string& message);

// `text` made safe to show on a terminal: a file name or a line of a script may carry
// bytes that move the cursor, set the window's title or clear the screen. Every
// control character (C0, DEL and C1) and every byte that is no part of well-formed
// UTF-8 is shown as \xHH; everything else stays as it is.
std::string visible(std::string_view text);

// For programs that take no options: the first argument that looks like one ("-x",
// "--x"; a lone "-" is not), or "" when there is none.
std::string first_option(const std::vector<std::string>& args);

} // namespace cli
