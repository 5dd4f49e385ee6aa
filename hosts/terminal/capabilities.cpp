#include "hosts/terminal/capabilities.h"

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
    if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        std::string codeset = nl_langinfo_l(CODESET, loc);
        freelocale(loc);
        return codeset;
    }
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string lower = value;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool utf8 =
            lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
        return utf8 ? "UTF-8" : "";
    }
    return "";
}

} // namespace

Environment read_environment() {
    auto get = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    return Environment{get("TERM"),
                       get("COLORTERM"),
                       get("NOCTURNIX_NO_MOUSE"),
                       get("NOCTURNIX_COLORS"),
                       get("NOCTURNIX_CHARSET"),
                       locale_codeset(),
                       get("NOCTURNIX_BLINK")};
}

Capabilities capabilities_from_environment(const Environment& env) {
    Capabilities caps;
    bool simple = env.term.empty() || env.term == "dumb";
    bool linux_console = env.term == "linux";
    if (env.colors == "24bit" || env.colors == "truecolor") {
        caps.depth = ColorDepth::kTrueColor;
    } else if (env.colors == "256") {
        caps.depth = ColorDepth::kPalette256;
    } else if (env.colors == "16") {
        caps.depth = ColorDepth::kAnsi16;
    } else if (linux_console || simple) {
        caps.depth = ColorDepth::kAnsi16;
    } else if (env.colorterm == "truecolor" || env.colorterm == "24bit" ||
               env.term.find("-direct") != std::string::npos) {
        caps.depth = ColorDepth::kTrueColor;
    } else if (env.term.find("256") != std::string::npos) {
        caps.depth = ColorDepth::kPalette256;
    }
    caps.mouse = !simple && !linux_console && env.no_mouse != "1";
    caps.query = !simple;
    if (env.charset == "utf8" || env.charset == "utf-8" || env.charset == "UTF-8")
        caps.charset = cp437::Charset::kUtf8;
    else if (env.charset == "ascii")
        caps.charset = cp437::Charset::kAscii;
    else if (env.charset == "cp437" || env.charset == "CP437")
        caps.charset = cp437::Charset::kCp437;
    else
        caps.charset = env.codeset == "UTF-8" ? cp437::Charset::kUtf8 : cp437::Charset::kAscii;
    caps.terminal_blinks = env.blink == "terminal";
    return caps;
}

bool take_query_replies(const std::vector<InputEvent>& events, Capabilities& caps,
                        std::vector<InputEvent>& input) {
    bool done = false;
    for (const InputEvent& e : events) {
        if (done) {
            if (e.kind == InputEvent::Kind::kKey || e.kind == InputEvent::Kind::kMouse)
                input.push_back(e);
            continue;
        }
        switch (e.kind) {
        case InputEvent::Kind::kModeReport:
            // 1 set, 2 reset: the terminal knows the mode; 3 permanently set works too.
            if (e.mode == 2026) caps.sync_output = e.value == 1 || e.value == 2 || e.value == 3;
            break;
        case InputEvent::Kind::kDeviceAttributes: done = true; break;
        default: input.push_back(e); break;
        }
    }
    return done;
}

} // namespace term
