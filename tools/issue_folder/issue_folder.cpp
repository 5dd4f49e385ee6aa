/*
 * Chooses the folder of issue data files that a program opens. A folder given by the user is
 * checked and used as is. Otherwise the current folder, the issue folder beside the program and
 * the installed one are tried in that order, and a failure returns one message that names every
 * place tried.
 */
#include "tools/issue_folder/issue_folder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool has_file(const fs::path& folder, const char* name) {
    std::error_code error;
    // Any error, such as a missing folder or no permission, counts as no file.
    return fs::is_regular_file(folder / name, error);
}

} // namespace

bool is_issue_folder(const std::string& path) {
    for (const char* name :
         {"ZEB1.DAT", "ZEB2.DAT", "ZEB3.DAT", "ZEB4.DAT", "ZEB5.DAT", "ZEB6.DAT"})
        if (has_file(path, name)) return true;
    return false;
}

IssueFolder find_issue_folder(const std::string& given, const std::string& current,
                              const std::string& program_dir, const std::string& installed,
                              const std::string& how_to_give) {
    if (!given.empty()) {
        std::error_code error;
        if (!fs::is_directory(given, error)) return {"", given + ": no such folder"};
        if (!is_issue_folder(given))
            return {"", given + ": no issue here (none of ZEB1.DAT to ZEB6.DAT)"};
        return {given, ""};
    }
    // The current folder must hold ZEB1.DAT itself, which is stricter than is_issue_folder, so a
    // folder holding only ZEB2.DAT to ZEB6.DAT is passed over here.
    if (has_file(current, "ZEB1.DAT")) return {current, ""};
    std::string looked = "not in " + current + " (no ZEB1.DAT)";
    if (!program_dir.empty()) {
        const fs::path base(program_dir);
        std::string beside;
        for (const fs::path& candidate : {base / ".." / "issue", base / installed}) {
            // lexically_normal folds the "..": a program_dir of "/opt/n/bin" gives "/opt/n/issue".
            const std::string folder = candidate.lexically_normal().string();
            if (is_issue_folder(folder)) return {folder, ""};
            beside += (beside.empty() ? "" : " or ") + folder;
        }
        looked += " nor in " + beside;
    }
    return {"", "no issue found: " + looked + "; give its folder: " + how_to_give};
}

IssueFolder find_issue_folder(const std::string& given, const std::string& how_to_give) {
    std::error_code ignored;
    // A current folder that cannot be read becomes an empty path rather than an error.
    return find_issue_folder(given, fs::current_path(ignored).string(), program_dir(),
                             INSTALLED_ISSUE, how_to_give);
}

std::string program_dir() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? "" : program.parent_path().string();
}
