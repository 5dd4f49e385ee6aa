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

// What NOCTURNIX_GRAPHICS asks for: the screen as text, as pixels (in the protocol the
// terminal reports, or the one named), or pixels only where the text screen does not fit.
enum class GraphicsChoice : uint8_t { kAuto, kText, kPixels, kKitty, kSixel };
enum class PixelProtocol : uint8_t { kNone, kKitty, kSixel };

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
    GraphicsChoice graphics = GraphicsChoice::kAuto;
    bool inside_tmux = false;            // tmux answers the queries and passes no kitty graphics
    bool kitty_graphics = false;         // the terminal answered the kitty graphics query with OK
    bool sixel = false;                  // its device attributes name sixel graphics
    int cell_width = 0, cell_height = 0; // a character cell in pixels, as it reported; 0: unknown
};

// The one terminal policy of every program that draws in a terminal (the reader, its
// picture program, ansiview): what the terminal can do, from TERM, COLORTERM, the
// locale and the NOCTURNIX_* variables. A variable set to a value it does not take is
// refused: false, with `error` naming it and its values (exit status 2 in each program).
bool capabilities_from_environment(const Environment& env, Capabilities& caps, std::string& error);

// The protocol the screen may be drawn in as pixels, from what the terminal reported (or
// what NOCTURNIX_GRAPHICS forces): kitty graphics before sixel; none inside tmux for kitty.
PixelProtocol pixel_protocol(const Capabilities& caps);

// The query we send: the state of mode 2026, then the primary device attributes.
// Every terminal answers the latter, and answers in order, so its reply ends the wait.
inline constexpr const char kCapabilityQuery[] = "\x1b[?2026$p\x1b[c";
// Sent before it where pixels may be used: a kitty graphics query (a 1x1 image checked,
// never stored) and the cell size in pixels (CSI 16 t).
inline constexpr const char kGraphicsQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t";
// The query for these capabilities.
std::string capability_query(const Capabilities& caps);
// How long to wait for the device attributes at most.
inline constexpr int kQueryTimeoutMs = 200;

// Takes decoded events that arrived while waiting for the query's replies. Replies
// update `caps`; keys and mouse events typed meanwhile are kept in `input`. Returns
// true once the device attributes arrived (later events are kept as input too).
bool take_query_replies(const std::vector<InputEvent>& events, Capabilities& caps,
                        std::vector<InputEvent>& input);

} // namespace term
