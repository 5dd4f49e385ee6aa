// What the terminal can do: colour depth, characters, synchronized output, mouse reports.
// Found from the environment and from the terminal's replies to a short query.
#pragma once
#include <string>
#include <vector>

#include "hosts/terminal/environment.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/renderer.h"
#include "platform/cp437.h"

namespace term {

struct Capabilities {
    ColorDepth depth = ColorDepth::kAnsi16;
    bool sync_output = false; // mode 2026: a frame shows at once, never half drawn
    bool mouse = false;       // the terminal reports mouse events
    bool query = false;       // worth asking the terminal (it answers device attributes)
    cp437::Charset charset = cp437::Charset::kUtf8; // how characters are written
    // Blinking cells go out with SGR 5 and the terminal blinks them, instead of being
    // written again at every toggle: a screen at rest costs no bytes.
    bool terminal_blinks = false;
    // The font has the quadrant blocks as well as the halves (the Linux console's has
    // only the halves): the picture program draws with them.
    bool quadrants = false;
};

// The one terminal policy of every program that draws in a terminal (the reader, its
// picture program, ansiview): what the terminal can do, from TERM, COLORTERM, the
// locale and the NOCTURNIX_* variables. A variable set to a value it does not take is
// refused: false, with `error` naming it and its values (exit status 2 in each program).
bool capabilities_from_environment(const Environment& env, Capabilities& caps, std::string& error);

// The query we send: the state of mode 2026, then the primary device attributes.
// Every terminal answers the latter, and answers in order, so its reply ends the wait.
inline constexpr const char kCapabilityQuery[] = "\x1b[?2026$p\x1b[c";
// How long to wait for the device attributes at most.
inline constexpr int kQueryTimeoutMs = 200;

// Takes decoded events that arrived while waiting for the query's replies. Replies
// update `caps`; keys and mouse events typed meanwhile are kept in `input`. Returns
// true once the device attributes arrived (later events are kept as input too).
bool take_query_replies(const std::vector<InputEvent>& events, Capabilities& caps,
                        std::vector<InputEvent>& input);

} // namespace term
