/*
 * Works out what the terminal can do in two passes. capabilities_from_environment sets the first
 * values from TERM, COLORTERM, the codeset and the NOCTURNIX_* overrides; take_query_replies then
 * folds the terminal's answers to capability_query into the same Capabilities. pixel_protocol
 * reads the kitty and sixel flags, which only those replies set.
 */
#include "hosts/terminal/capabilities.h"

namespace term {

bool capabilities_from_environment(const Environment& env, Capabilities& caps, std::string& error) {
    using cp437::Charset;
    std::optional<ColorDepth> colors;
    std::optional<Charset> charset;
    std::optional<bool> no_mouse, terminal_blinks;
    std::optional<GraphicsChoice> graphics;
    // The first refused variable returns false before `caps` is touched, so a bad value leaves it
    // as it was.
    if (!choose<ColorDepth>("NOCTURNIX_COLORS", env.colors,
                            {{"16", ColorDepth::kAnsi16},
                             {"256", ColorDepth::kPalette256},
                             {"24bit", ColorDepth::kTrueColor},
                             {"truecolor", ColorDepth::kTrueColor}},
                            colors, error) ||
        !choose<Charset>("NOCTURNIX_CHARSET", env.charset,
                         {{"utf8", Charset::kUtf8},
                          {"utf-8", Charset::kUtf8},
                          {"UTF-8", Charset::kUtf8},
                          {"ascii", Charset::kAscii},
                          {"cp437", Charset::kCp437},
                          {"CP437", Charset::kCp437}},
                         charset, error) ||
        !choose<bool>("NOCTURNIX_NO_MOUSE", env.no_mouse, {{"1", true}, {"0", false}}, no_mouse,
                      error) ||
        !choose<bool>("NOCTURNIX_BLINK", env.blink, {{"terminal", true}}, terminal_blinks, error) ||
        !choose<GraphicsChoice>("NOCTURNIX_GRAPHICS", env.graphics,
                                {{"pixels", GraphicsChoice::kPixels},
                                 {"kitty", GraphicsChoice::kKitty},
                                 {"sixel", GraphicsChoice::kSixel},
                                 {"text", GraphicsChoice::kText},
                                 {"symbols", GraphicsChoice::kText}},
                                graphics, error))
        return false;

    // Starting from the defaults means depth stays kAnsi16 when no override is given and TERM
    // names neither -direct nor 256.
    caps = Capabilities{};
    // An empty or dumb TERM gets no mouse and no query.
    const bool simple = env.term.empty() || env.term == "dumb";
    const bool linux_console = env.term == "linux";
    if (colors)
        caps.depth = *colors;
    else if (linux_console || simple)
        caps.depth = ColorDepth::kAnsi16;
    else if (env.colorterm == "truecolor" || env.colorterm == "24bit" ||
             env.term.find("-direct") != std::string::npos)
        caps.depth = ColorDepth::kTrueColor;
    else if (env.term.find("256") != std::string::npos)
        caps.depth = ColorDepth::kPalette256;
    // The Linux console gets neither mouse reports nor quadrant blocks; NOCTURNIX_NO_MOUSE can
    // only turn the mouse off.
    caps.mouse = !simple && !linux_console && !no_mouse.value_or(false);
    caps.query = !simple;
    // Without an override, only a codeset of exactly UTF-8 gives UTF-8 output; anything else falls
    // back to ASCII, never cp437.
    caps.charset = charset.value_or(env.codeset == "UTF-8" ? Charset::kUtf8 : Charset::kAscii);
    caps.terminal_blinks = terminal_blinks.value_or(false);
    caps.quadrants = !linux_console;
    caps.graphics = graphics.value_or(GraphicsChoice::kAuto);
    caps.inside_tmux = !env.tmux.empty();
    return true;
}

PixelProtocol pixel_protocol(const Capabilities& caps) {
    // Kitty graphics are never used inside tmux, not even when forced.
    const bool kitty = caps.kitty_graphics && !caps.inside_tmux;
    switch (caps.graphics) {
    case GraphicsChoice::kText: return PixelProtocol::kNone;
    case GraphicsChoice::kKitty:
        return caps.inside_tmux ? PixelProtocol::kNone : PixelProtocol::kKitty;
    case GraphicsChoice::kSixel:
        // Forced sixel inside tmux needs a reported sixel; outside tmux it is used even
        // unreported.
        return caps.inside_tmux && !caps.sixel ? PixelProtocol::kNone : PixelProtocol::kSixel;
    case GraphicsChoice::kAuto:
    case GraphicsChoice::kPixels: break;
    }
    // Auto and pixels prefer kitty, then sixel, else none.
    if (kitty) return PixelProtocol::kKitty;
    return caps.sixel ? PixelProtocol::kSixel : PixelProtocol::kNone;
}

std::string capability_query(const Capabilities& caps) {
    // The capability query goes last in both cases, so the device attributes reply ends the
    // exchange.
    if (caps.graphics == GraphicsChoice::kText) return kCapabilityQuery;
    return std::string(kGraphicsQuery) + kCapabilityQuery;
}

bool take_query_replies(const std::vector<InputEvent>& events, Capabilities& caps,
                        std::vector<InputEvent>& input) {
    bool done = false;
    for (const InputEvent& e : events) {
        // After the device attributes, only keys and mouse events are kept; any later reply is
        // dropped.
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
        case InputEvent::Kind::kCellSize:
            caps.cell_width = e.x;
            caps.cell_height = e.y;
            break;
        case InputEvent::Kind::kGraphicsReply: caps.kitty_graphics = e.value == 1; break;
        case InputEvent::Kind::kDeviceAttributes:
            // The device attributes reply ends the query, and its value 1 marks sixel support.
            caps.sixel = e.value == 1;
            done = true;
            break;
        // Anything else arriving before that reply, such as a key, is kept as input.
        default: input.push_back(e); break;
        }
    }
    return done;
}

} // namespace term
