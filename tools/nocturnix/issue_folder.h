// Where the reader finds the issue it shows (ZEB1.DAT to ZEB6.DAT), before it takes
// the terminal: the folder given on the command line; else the current folder when
// it holds ZEB1.DAT; else the issue folder beside the program, as the build makes it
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

// `given`: DIR from the command line, or "". `current`: the current folder.
// `program_dir`: the folder the running program lies in. `installed`: the issue
// folder relative to `program_dir` in an installed layout.
IssueFolder find_issue_folder(const std::string& given, const std::string& current,
                              const std::string& program_dir, const std::string& installed);

// The folder of the running program, or "" when the system does not say.
std::string program_dir();
