// Capabilities from the environment, and the replies to the capability query.
#include "hosts/terminal/capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "hosts/terminal/final_screen.h"

namespace term {
namespace {

// Fails the test non-fatally when the environment is refused, then returns whatever caps holds.
Capabilities policy(const Environment& env) {
    Capabilities caps;
    std::string error;
    EXPECT_TRUE(capabilities_from_environment(env, caps, error)) << error;
    return caps;
}

TEST(Capabilities, FromEnvironment) {
    struct Case {
        Environment env;
        ColorDepth depth;
        bool mouse, query;
    };
    // Fields run term, colorterm, no_mouse, colors, then the charset override, codeset, blink,
    // graphics and tmux. The colour variable overrides in both directions: truecolor with 16 gives
    // 16 colours. linux ignores COLORTERM and has no mouse. dumb and an empty TERM neither query
    // nor use the mouse. NO_MOUSE=0 keeps the default.
    const Case cases[] = {
        {{"xterm-256color", "truecolor", "", "", "", "", "", "", ""},
         ColorDepth::kTrueColor,
         true,
         true},
        {{"xterm-256color", "24bit", "", "", "", "", "", "", ""},
         ColorDepth::kTrueColor,
         true,
         true},
        {{"xterm-direct", "", "", "", "", "", "", "", ""}, ColorDepth::kTrueColor, true, true},
        {{"tmux-256color", "", "", "", "", "", "", "", ""}, ColorDepth::kPalette256, true, true},
        {{"screen-256color", "", "1", "", "", "", "", "", ""},
         ColorDepth::kPalette256,
         false,
         true},
        {{"screen-256color", "", "0", "", "", "", "", "", ""}, ColorDepth::kPalette256, true, true},
        {{"screen", "", "", "", "", "", "", "", ""}, ColorDepth::kAnsi16, true, true},
        {{"rxvt-unicode", "", "", "", "", "", "", "", ""}, ColorDepth::kAnsi16, true, true},
        {{"linux", "truecolor", "", "", "", "", "", "", ""}, ColorDepth::kAnsi16, false, true},
        {{"linux", "", "0", "", "", "", "", "", ""}, ColorDepth::kAnsi16, false, true},
        {{"dumb", "", "", "", "", "", "", "", ""}, ColorDepth::kAnsi16, false, false},
        {{"dumb", "", "0", "", "", "", "", "", ""}, ColorDepth::kAnsi16, false, false},
        {{"", "", "", "", "", "", "", "", ""}, ColorDepth::kAnsi16, false, false},
        {{"xterm", "truecolor", "", "16", "", "", "", "", ""}, ColorDepth::kAnsi16, true, true},
        {{"xterm", "", "", "24bit", "", "", "", "", ""}, ColorDepth::kTrueColor, true, true},
        {{"xterm", "", "", "truecolor", "", "", "", "", ""}, ColorDepth::kTrueColor, true, true},
        {{"dumb", "", "", "256", "", "", "", "", ""}, ColorDepth::kPalette256, false, false},
    };
    for (const Case& c : cases) {
        const std::string what = "TERM=" + c.env.term + " COLORTERM=" + c.env.colorterm +
                                 " NO_MOUSE=" + c.env.no_mouse + " COLORS=" + c.env.colors;
        Capabilities caps = policy(c.env);
        EXPECT_EQ(caps.depth, c.depth) << what;
        EXPECT_EQ(caps.mouse, c.mouse) << what;
        EXPECT_EQ(caps.query, c.query) << what;
        // The environment alone never turns on synchronized output.
        EXPECT_FALSE(caps.sync_output) << what << ": only a reply turns it on";
    }
}

// Characters go out as UTF-8 when the locale's character set is UTF-8, as ASCII
// otherwise; NOCTURNIX_CHARSET forces either, or code page 437's own bytes.
TEST(Capabilities, CharactersFollowTheLocaleUnlessForced) {
    using cp437::Charset;
    const struct {
        const char* charset;
        const char* codeset;
        // An override wins over the codeset. Without one, only the codeset string "UTF-8" gives
        // UTF-8 output; anything else, including an empty codeset, gives ASCII.
        Charset shown;
    } cases[] = {
        {"", "UTF-8", Charset::kUtf8},       {"", "ANSI_X3.4-1968", Charset::kAscii},
        {"", "ISO-8859-1", Charset::kAscii}, {"", "", Charset::kAscii},
        {"ascii", "UTF-8", Charset::kAscii}, {"utf8", "ANSI_X3.4-1968", Charset::kUtf8},
        {"UTF-8", "", Charset::kUtf8},       {"cp437", "UTF-8", Charset::kCp437},
        {"CP437", "", Charset::kCp437},
    };
    for (const auto& c : cases) {
        Environment env{"xterm", "", "", "", c.charset, c.codeset, "", "", ""};
        EXPECT_EQ(policy(env).charset, c.shown) << c.charset << " " << c.codeset;
    }
    // The locale's character set as the environment names it, installed or not.
    const struct {
        const char* lc_all;
        bool utf8;
    } locales[] = {{"C.UTF-8", true}, {"C", false}, {"xx_YY.utf8", true}, {"xx_YY", false}};
    // LC_ALL is process-wide, so its value is restored afterwards or the other tests would see the
    // altered locale.
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    for (const auto& l : locales) {
        setenv("LC_ALL", l.lc_all, 1);
        EXPECT_EQ(read_environment().codeset == "UTF-8", l.utf8) << l.lc_all;
    }
    if (saved)
        setenv("LC_ALL", before.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// Blinking is left to the terminal (SGR 5) only when asked for by name.
TEST(Capabilities, BlinkIsTheTerminalsOnlyWhenAsked) {
    for (const auto& [blink, terminal_blinks] :
         {std::pair{"", false}, std::pair{"terminal", true}}) {
        // Only the exact value "terminal" hands blinking to the terminal; empty keeps the default.
        Environment env{"xterm", "", "", "", "", "UTF-8", blink, "", ""};
        EXPECT_EQ(policy(env).terminal_blinks, terminal_blinks) << blink;
    }
}

// A variable set to a value it does not take is refused, by name, with the values it
// takes, whatever the terminal; it does not quietly mean something.
TEST(Capabilities, AValueAVariableDoesNotTakeIsRefused) {
    const struct {
        Environment env;
        const char* message;
    } cases[] = {
        {{"xterm", "", "yes", "", "", "", "", "", ""},
         "NOCTURNIX_NO_MOUSE=yes: use 1 or 0 (or leave it unset)"},
        {{"dumb", "", "true", "", "", "", "", "", ""},
         "NOCTURNIX_NO_MOUSE=true: use 1 or 0 (or leave it unset)"},
        {{"xterm", "", "", "8", "", "", "", "", ""},
         "NOCTURNIX_COLORS=8: use 16, 256, 24bit or truecolor (or leave it unset)"},
        {{"xterm", "", "", "", "latin1", "UTF-8", "", "", ""},
         "NOCTURNIX_CHARSET=latin1: use utf8, utf-8, UTF-8, ascii, cp437 or CP437 (or leave it "
         "unset)"},
        {{"xterm", "", "", "", "", "UTF-8", "emulate", "", ""},
         "NOCTURNIX_BLINK=emulate: use terminal (or leave it unset)"},
        {{"xterm", "", "", "", "", "UTF-8", "", "Pixels", ""},
         "NOCTURNIX_GRAPHICS=Pixels: use pixels, kitty, sixel, text or symbols (or leave it "
         "unset)"},
    };
    for (const auto& c : cases) {
        Capabilities caps;
        std::string error;
        EXPECT_FALSE(capabilities_from_environment(c.env, caps, error)) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

// A reply stream read in pieces the way the host reads it.
struct QueryRun {
    Capabilities caps;
    std::vector<InputEvent> input;
    bool answered = false;
};

// Each chunk is fully decoded before take_query_replies() sees it, so replies split across reads
// must be joined by the decoder. `answered` stays true once any read completed the replies.
QueryRun run_query(const std::vector<std::string>& reads) {
    QueryRun run;
    KeyDecoder decoder;
    for (const std::string& chunk : reads) {
        for (char c : chunk)
            decoder.add(static_cast<uint8_t>(c));
        if (take_query_replies(decoder.take(), run.caps, run.input)) run.answered = true;
    }
    return run;
}

TEST(Capabilities, QueryRepliesEndedByDeviceAttributes) {
    struct Case {
        const char* terminal;
        std::vector<std::string> reads;
        bool answered, sync;
        std::vector<InputEvent> input;
    };
    // The device-attributes reply ending in 'c' closes the exchange. A 2026 mode report of 1 or 2
    // turns synchronized output on, and 0 leaves it off. Keys and mouse reports around the replies
    // pass through in order. Without a 'c' the run counts as unanswered.
    const Case cases[] = {
        {"knows mode 2026", {"\x1b[?2026;2$y\x1b[?62;22c"}, true, true, {}},
        {"mode 2026 unknown", {"\x1b[?2026;0$y\x1b[?1;2c"}, true, false, {}},
        {"no mode reply (old tmux)", {"\x1b[?1;2c"}, true, false, {}},
        {"reply split across reads", {"\x1b[?20", "26;1$", "y\x1b[?6", "2c"}, true, true, {}},
        {"keys typed around the replies",
         {"a\x1b[A\x1b[?2026;2$y", "\x1b[?62c", "q"},
         true,
         true,
         {key_event(0x1E61), key_event(0x4800), key_event(0x1071)}},
        {"mouse during the wait", {"\x1b[<35;2;3M\x1b[?62c"}, true, false, {mouse_event(8, 16, 0)}},
        {"silent terminal", {"", "x"}, false, false, {key_event(0x2D78)}},
    };
    for (const Case& c : cases) {
        QueryRun run = run_query(c.reads);
        EXPECT_EQ(run.answered, c.answered) << c.terminal;
        EXPECT_EQ(run.caps.sync_output, c.sync) << c.terminal;
        EXPECT_EQ(run.input, c.input) << c.terminal;
    }
}

// What a terminal that draws pictures answers: kitty's reply to its query, the cell size,
// sixel among the device attributes; keys typed among them are kept.
TEST(Capabilities, GraphicsReplies) {
    struct Case {
        const char* terminal;
        std::vector<std::string> reads;
        bool kitty, sixel;
        int cell_w, cell_h;
        std::vector<InputEvent> input;
    };
    // Cases trace the parsing: "6;20;10t" gives cell height 20 and width 10; the ';4' in the
    // attributes list gives sixel; only "OK" in the kitty reply enables kitty. A 0;0 size leaves
    // both at 0.
    const Case cases[] = {
        {"kitty", {"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c"}, true, false, 10, 20, {}},
        {"foot", {"\x1b[6;17;8t\x1b[?62;4;22c"}, false, true, 8, 17, {}},
        {"kitty refusing the format",
         {"\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62c"},
         false,
         false,
         0,
         0,
         {}},
        {"split, a key before",
         {"x\x1b_Gi=3", "1;OK\x1b", "\\\x1b[6;16", ";8t\x1b[?1;2;4c"},
         true,
         true,
         8,
         16,
         {key_event(0x2D78)}},
        {"no cell size", {"\x1b[6;0;0t\x1b[?62c"}, false, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        QueryRun run = run_query(c.reads);
        EXPECT_TRUE(run.answered) << c.terminal;
        EXPECT_EQ(run.caps.kitty_graphics, c.kitty) << c.terminal;
        EXPECT_EQ(run.caps.sixel, c.sixel) << c.terminal;
        EXPECT_EQ(run.caps.cell_width, c.cell_w) << c.terminal;
        EXPECT_EQ(run.caps.cell_height, c.cell_h) << c.terminal;
        EXPECT_EQ(run.input, c.input) << c.terminal;
    }
}

// NOCTURNIX_GRAPHICS and what the terminal reported choose the pixel protocol; inside
// tmux only what tmux itself reports (sixel), never kitty.
TEST(Capabilities, PixelProtocol) {
    struct Case {
        const char* graphics;
        bool tmux, kitty, sixel;
        PixelProtocol protocol;
    };
    // By default kitty is preferred over sixel. "kitty" and "sixel" force their protocol outside
    // tmux even when unreported. Inside tmux kitty is refused, and sixel is used only when
    // reported. "text" and "symbols" give none.
    const Case cases[] = {
        {"", false, true, true, PixelProtocol::kKitty},
        {"", false, false, true, PixelProtocol::kSixel},
        {"", false, false, false, PixelProtocol::kNone},
        {"pixels", false, true, false, PixelProtocol::kKitty},
        {"text", false, true, true, PixelProtocol::kNone},
        {"symbols", false, true, true, PixelProtocol::kNone},
        {"kitty", false, false, false, PixelProtocol::kKitty},
        {"sixel", false, true, false, PixelProtocol::kSixel},
        {"", true, true, true, PixelProtocol::kSixel},
        {"pixels", true, true, false, PixelProtocol::kNone},
        {"kitty", true, true, false, PixelProtocol::kNone},
        {"sixel", true, false, false, PixelProtocol::kNone},
        {"sixel", true, false, true, PixelProtocol::kSixel},
    };
    for (const Case& c : cases) {
        Environment env;
        env.term = "xterm-256color";
        env.graphics = c.graphics;
        env.tmux = c.tmux ? "/tmp/tmux-0/default,1,0" : "";
        Capabilities caps;
        std::string error;
        ASSERT_TRUE(capabilities_from_environment(env, caps, error)) << error;
        // Set after parsing the environment, standing in for what the terminal's replies would
        // report.
        caps.kitty_graphics = c.kitty;
        caps.sixel = c.sixel;
        EXPECT_EQ(pixel_protocol(caps), c.protocol)
            << "NOCTURNIX_GRAPHICS=" << c.graphics << (c.tmux ? " in tmux" : "") << " kitty "
            << c.kitty << " sixel " << c.sixel;
        const bool asks = capability_query(caps).starts_with(kGraphicsQuery);
        // The graphics query leads the capability query unless graphics were turned off by name.
        EXPECT_EQ(asks, std::string(c.graphics) != "text" && std::string(c.graphics) != "symbols");
    }
}

TEST(FinalScreen, NonBlankRowsDownToTheCursor) {
    // Each cell is two bytes, a character followed by an attribute.
    uint8_t vram[80 * 25 * 2];
    for (int i = 0; i < 80 * 25; ++i) {
        vram[i * 2] = ' ';
        vram[i * 2 + 1] = 0x07;
    }
    auto write = [&](int row, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i)
            vram[(row * 80 + static_cast<int>(i)) * 2] = static_cast<uint8_t>(text[i]);
    };
    write(0, "  top line  ");
    write(2, "\x1b[31m\x07 bytes");
    write(3, "farewell \xcd\xcd");
    write(4, "below the cursor");
    const auto utf8 = cp437::Charset::kUtf8;
    // Blank rows, including row 1, are dropped and trailing blanks are trimmed while leading ones
    // stay. Rows below the cursor row are left out; with cursor 99 every non-blank row is
    // included. Control bytes are shown as glyphs: the ESC byte as U+2190 and byte 7 as U+2022.
    EXPECT_EQ(final_screen_text(vram, 25, 3, utf8),
              "  top line\n\u2190[31m\u2022 bytes\nfarewell \u2550\u2550\n");
    EXPECT_EQ(final_screen_text(vram, 25, 0, utf8), "  top line\n");
    EXPECT_EQ(final_screen_text(vram, 25, 99, utf8), "  top line\n\u2190[31m\u2022 bytes\nfarewell "
                                                     "\u2550\u2550\nbelow the cursor\n");
    // A terminal without Unicode gets the stand-ins, never the screen's control bytes.
    EXPECT_EQ(final_screen_text(vram, 25, 3, cp437::Charset::kAscii),
              "  top line\n<[31m. bytes\nfarewell --\n");
}

} // namespace
} // namespace term
