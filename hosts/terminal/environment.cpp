/*
 * Gathers the terminal-related environment variables into one Environment in a single call, and
 * builds the message used to refuse a variable's value. The locale's codeset comes from the C
 * library when the locale can be loaded. Otherwise the name of the first locale variable that is
 * set decides between "UTF-8" and nothing.
 */
#include "hosts/terminal/environment.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace term {
namespace {

// The locale's character set as terminal programs find it. A locale the system does
// not have installed (common over SSH) still says what the terminal uses in its name.
std::string locale_codeset() {
    // An empty name asks for the locale the environment names; this fails when that locale is not
    // installed, and the names below are read instead.
    if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        // Copied into a std::string before freelocale, because the returned text belongs to `loc`.
        std::string codeset = nl_langinfo_l(CODESET, loc);
        freelocale(loc);
        return codeset;
    }
    // The first non-empty variable decides, even when it says nothing of UTF-8: LC_ALL=C with
    // LANG=en_US.UTF-8 gives "".
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        std::string lower = environment_value(name);
        if (lower.empty()) continue;
        // Lower-cased so "UTF-8", "utf-8" and "UTF8" all match; the unsigned char keeps tolower's
        // argument in range.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool utf8 =
            lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
        return utf8 ? "UTF-8" : "";
    }
    return "";
}

} // namespace

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

Environment read_environment() {
    return Environment{environment_value("TERM"),
                       environment_value("COLORTERM"),
                       environment_value("NOCTURNIX_NO_MOUSE"),
                       environment_value("NOCTURNIX_COLORS"),
                       environment_value("NOCTURNIX_CHARSET"),
                       locale_codeset(),
                       environment_value("NOCTURNIX_BLINK"),
                       environment_value("NOCTURNIX_GRAPHICS"),
                       environment_value("TMUX")};
}

std::string refusal(const char* variable, const std::string& value,
                    const std::vector<const char*>& words) {
    std::string message = std::string(variable) + "=" + value + ": use ";
    for (size_t i = 0; i < words.size(); ++i) {
        // The last word gets " or " and the others ", ": {a, b, c} gives "a, b or c", and a single
        // word gets no separator.
        if (i > 0) message += i + 1 == words.size() ? " or " : ", ";
        message += words[i];
    }
    return message + " (or leave it unset)";
}

} // namespace term
