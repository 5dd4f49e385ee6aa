#include "hosts/terminal/capabilities.h"

#include <cstdlib>

namespace term {

Environment ReadEnvironment() {
    auto get = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    return Environment{get("TERM"), get("COLORTERM"), get("NOCTURNIX_NO_MOUSE"),
                       get("NOCTURNIX_COLORS")};
}

Capabilities CapabilitiesFromEnvironment(const Environment& env) {
    Capabilities caps;
    bool simple = env.term.empty() || env.term == "dumb";
    bool linux_console = env.term == "linux";
    if (env.colors == "24bit" || env.colors == "truecolor") {
        caps.depth = ColorDepth::TrueColor;
    } else if (env.colors == "256") {
        caps.depth = ColorDepth::Palette256;
    } else if (env.colors == "16") {
        caps.depth = ColorDepth::Ansi16;
    } else if (linux_console || simple) {
        caps.depth = ColorDepth::Ansi16;
    } else if (env.colorterm == "truecolor" || env.colorterm == "24bit" ||
               env.term.find("-direct") != std::string::npos) {
        caps.depth = ColorDepth::TrueColor;
    } else if (env.term.find("256") != std::string::npos) {
        caps.depth = ColorDepth::Palette256;
    }
    caps.mouse = !simple && !linux_console && env.no_mouse != "1";
    caps.query = !simple;
    return caps;
}

bool TakeQueryReplies(const std::vector<InputEvent>& events, Capabilities& caps,
                      std::vector<InputEvent>& input) {
    bool done = false;
    for (const InputEvent& e : events) {
        if (done) {
            if (e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::Mouse)
                input.push_back(e);
            continue;
        }
        switch (e.kind) {
        case InputEvent::Kind::ModeReport:
            // 1 set, 2 reset: the terminal knows the mode; 3 permanently set works too.
            if (e.mode == 2026) caps.sync_output = e.value == 1 || e.value == 2 || e.value == 3;
            break;
        case InputEvent::Kind::DeviceAttributes: done = true; break;
        default: input.push_back(e); break;
        }
    }
    return done;
}

} // namespace term
