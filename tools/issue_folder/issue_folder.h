// Where a program finds the issue it shows (ZEB1.DAT to ZEB6.DAT), before it starts:
// the folder given on the command line; else the current folder when it holds
// ZEB1.DAT; else the issue folder beside the program, as the build makes it
// (build/issue for build/bin/nocturnix) or as `make install` puts it.
#pragma once
#include <string>

struct IssueFolder {
    std::string path;  // the folder to read the issue in
    std::string error; // or, when none was found, one line that says where it looked
};

// True for a folder that holds any of the issue's files. One with some of them
// missing or damaged is still the issue, and the reader reports what it lacks.
bool is_issue_folder(const std::string& path);

// `given`: the folder from the command line, or "". `current`: the current folder.
// `program_dir`: the folder the running program lies in. `installed`: the issue
// folder relative to `program_dir` in an installed layout. `how_to_give` ends the
// message when nothing was found: how the program is told a folder ("nocturnix DIR").
IssueFolder find_issue_folder(const std::string& given, const std::string& current,
                              const std::string& program_dir, const std::string& installed,
                              const std::string& how_to_give);

// The same for the running program: the current folder, the program's own folder and
// the installed layout it was built for.
IssueFolder find_issue_folder(const std::string& given, const std::string& how_to_give);

// The folder of the running program, or "" when the system does not say.
std::string program_dir();
