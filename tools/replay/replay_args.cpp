/*
 * Builds the replay tool's usage text and turns its argument list into a CommandLine. Each
 * argument is offered first to the shared playback options, then matched against the tool's own
 * flags and string options. Parsing stops at the first bad argument and leaves the message in
 * error. Callers must test error, because a CommandLine is returned in every case. The
 * script-or-keys rule is checked after the loop, and the playback options are validated last.
 */
#include "tools/replay/replay_args.h"

#include <charconv>

namespace replay {

const char* usage() {
    // The text is built once into a function-local static, so the returned pointer stays valid for
    // the rest of the program. The playback synopses and help are spliced between the tool's own
    // lines.
    static const std::string kUsage =
        std::string("usage: nocturnix-replay [--dir DIR] (--script FILE | --keys STEPS)\n"
                    "         [--cells FILE] [--text FILE] [--attrs FILE] [--png FILE]\n"
                    "         [--state FILE] [--runs FILE] [--settle MS] ") +
        playback::kSpeedSynopsis + "\n         [--no-mouse] [--pointer] [" +
        playback::kRecordSynopsis +
        "]\n"
        "  runs the reader headless from a script and writes the screen it ends on. It\n"
        "  reads the issue in DIR; without --dir, in this folder when it holds ZEB1.DAT,\n"
        "  else in the issue folder made or installed beside the program.\n" +
        playback::help() +
        "steps, one a line in FILE or separated by ';' in STEPS (# starts a comment):\n"
        "  key NAME              Esc Enter Space Tab Backspace Up Down Left Right Home End\n"
        "                        PgUp PgDn Ins Del F1..F10 Ctrl+A..Ctrl+Z, one character,\n"
        "                        0xNN (that byte), ext:NN (byte 0, then scan code NN)\n"
        "  type TEXT             each character of TEXT as a key\n"
        "  wait MS               the steps after it come MS milliseconds later\n"
        "  move COL ROW          the pointer to a text cell, 1-based\n"
        "  movepx X Y            the pointer to driver units, 8 a cell\n"
        "  press BUTTON          left, right or middle goes down (release BUTTON: up)\n"
        "  click COL ROW [BUTTON]  move, press (left unless named) and release\n"
        "  wheel up|down [N]     the wheel turns N notches (1 unless given)\n"
        "  child STATUS          the next program the reader runs returns STATUS\n"
        "                        (0 to 255; -1: it could not start)\n"
        "example: nocturnix-replay --keys \"key 1;wait 500;key Right\" --png menu.png\n";
    return kUsage.c_str();
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    // fail stores the message and returns a copy of cl, so each early exit is a single return
    // fail(...) that carries the error.
    auto fail = [&cl](const std::string& message) {
        cl.error = message;
        return cl;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // take_option sees each argument first and may move i past a value it consumes. kBad means
        // it has already written cl.error.
        const playback::Taken taken = playback::take_option(args, i, cl.play, cl.error);
        if (taken == playback::Taken::kBad) return cl;
        if (taken == playback::Taken::kTaken) continue;
        const std::string& opt = args[i];
        if (opt == "--no-mouse") {
            cl.mouse = false;
            continue;
        }
        if (opt == "--pointer") {
            cl.pointer = true;
            continue;
        }
        // Every option that takes a string maps to its field. --settle has no field, so a null
        // target is an error only for other names, and --settle is handled on its own below.
        std::string* target = opt == "--dir"      ? &cl.dir
                              : opt == "--script" ? &cl.script_file
                              : opt == "--keys"   ? &cl.keys
                              : opt == "--cells"  ? &cl.cells_file
                              : opt == "--text"   ? &cl.text_file
                              : opt == "--attrs"  ? &cl.attrs_file
                              : opt == "--png"    ? &cl.png_file
                              : opt == "--state"  ? &cl.state_file
                              : opt == "--runs"   ? &cl.runs_file
                                                  : nullptr;
        if (!target && opt != "--settle") return fail("unknown option " + opt);
        // A value-taking option in last place is rejected here, before args[++i] could read past
        // the end.
        if (i + 1 == args.size()) return fail(opt + " needs a value");
        const std::string& value = args[++i];
        if (opt == "--settle") {
            // from_chars must consume the whole value, and the result must not be negative. "250"
            // passes, "250ms" stops at 'm' and fails, and "-5" parses but fails the ms < 0 test.
            int64_t ms = -1;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (ec != std::errc() || end != value.data() + value.size() || ms < 0)
                return fail("--settle: bad milliseconds \"" + value + "\"");
            cl.settle_ms = ms;
            continue;
        }
        // has_keys records that --keys was given even when its value is empty, because
        // keys.empty() alone cannot tell --keys "" from no --keys at all.
        if (opt == "--keys") cl.has_keys = true;
        *target = value;
    }
    // The two sides are equal when both sources are given or neither is. A --script with an empty
    // value counts as not given.
    if (cl.script_file.empty() == !cl.has_keys)
        return fail("give exactly one of --script FILE and --keys STEPS");
    // check_options may set cl.error, and cl is returned either way.
    playback::check_options(cl.play, cl.error);
    return cl;
}

} // namespace replay
