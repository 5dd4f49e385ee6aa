// picture-compile RULES SOURCE OUTPUT: turns a picture source into the constant table
// of the routine named RULES, or fails with the place of every broken rule.
#include <cstdio>

#include "tools/cli/command_line.h"
#include "tools/input/read_input.h"
#include "tools/output/output_file.h"
#include "tools/picture-compile/picture.h"

namespace {

// At most this many problems are printed one by one: 30 problems give 25 lines followed by "5 more
// problems".
constexpr size_t kMaxReported = 25;
// A source is 50 rows of 80 characters in two layers and a legend: some tens of KB.
constexpr size_t kMaxSource = tool_input::kMiB;

void report(const std::string& path, const std::vector<picture::Problem>& problems,
            const char* kind = "") {
    for (size_t i = 0; i < problems.size() && i < kMaxReported; ++i) {
        const picture::Problem& p = problems[i];
        std::string where = path + ":";
        if (p.line > 0) where += std::to_string(p.line) + ":";
        if (p.row > 0) where += " row " + std::to_string(p.row);
        if (p.column > 0) where += ", column " + std::to_string(p.column);
        const std::string line = where + (p.row > 0 ? ":" : "") + " " + kind + p.message;
        std::fprintf(stderr, "%s\n", cli::visible(line).c_str());
    }
    if (problems.size() > kMaxReported)
        std::fprintf(stderr, "%s: %zu more problems\n", cli::visible(path).c_str(),
                     problems.size() - kMaxReported);
}

} // namespace

int main(int argc, char** argv) {
    const cli::Tool tool{"picture-compile",
                         "usage: picture-compile ROUTINE SOURCE OUTPUT\n"
                         "  turns the picture SOURCE into the table of the picture routine\n"
                         "  ROUTINE, written to OUTPUT, or names every broken rule\n"};
    // args leaves out the program name, so once its size is known to be 3, argv[1..3] below are
    // the same three words.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // When a status comes back, the help or version request has been answered and the tool exits
    // with that status.
    if (auto status = cli::answer_help_or_version(tool, args)) return *status;
    if (const std::string option = cli::first_option(args); !option.empty())
        return cli::bad_usage(tool, "unknown option " + option);
    // Bad usage leaves through cli::bad_usage. An unknown routine exits with 2, and failures to
    // read, parse or write exit with 1.
    if (args.size() != 3) return cli::bad_usage(tool, "give a routine, a source and an output");
    const std::string routine = argv[1], source = argv[2], output = argv[3];
    const picture::Rules* rules = picture::find_rules(routine);
    if (!rules) {
        cli::report(tool, "no picture routine named " + routine);
        return 2;
    }
    std::string text, why;
    if (!tool_input::read_input(source, kMaxSource, text, why)) {
        std::fprintf(stderr, "%s: cannot read: %s\n", cli::visible(source).c_str(), why.c_str());
        return 1;
    }

    picture::Picture pic;
    int row_lines[picture::kRows] = {};
    std::vector<picture::Problem> problems;
    // check runs only after a parse with no problems, because a failed parse can leave cells and
    // row_lines only partly filled.
    if (picture::parse(text, pic, row_lines, problems))
        picture::check(pic, *rules, row_lines, problems);
    if (!problems.empty()) {
        report(source, problems);
        std::fprintf(stderr, "%s: picture of %s rejected\n", cli::visible(source).c_str(),
                     routine.c_str());
        return 1;
    }

    // Warnings are printed, but the table is still written and the tool still exits with 0.
    report(source, picture::frame_warnings(pic, row_lines), "warning: ");

    // Never half a table under the output's name.
    const std::string table =
        picture::to_initializer(pic, source.substr(source.find_last_of('/') + 1));
    // The table names the source by its last path part: with no '/', find_last_of gives npos, and
    // npos + 1 wraps to 0, so the whole name is used.
    if (!tool_output::write_file(output, table, &why)) {
        cli::report(tool, why);
        return 1;
    }
    return 0;
}
