// The real `nocturnix` in a pseudo-terminal: how it is started, the issue folders it
// reads, and what the terminal host may write.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/pty_child.h"

namespace reader_pty {

// What the terminal host writes to give the terminal back (mouse reporting was on,
// synchronized output never announced since the test answers no query).
inline const char kRestore[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
inline const char kEnter[] = "\x1b[?1049h";

// What the terminal host writes when a picture program gives the terminal back: on
// the alternate screen (a soft reset clears the screen in tmux, and the program may have
// left it for the shell's), a soft reset, the whole screen as scroll region, origin and
// insert modes off, ASCII character sets, colours reset.
inline const char kChildReset[] = "\x1b[?1049h\x1b[!p\x1b[r\x1b[?6l\x1b[4l\x1b(B\x1b)B\x0f\x1b[0m";

// A scratch issue folder: `data` as ZEB1.DAT and `picture_program` (a shell script,
// by default one that shows nothing) as both picture programs. Removed again when the
// test program ends.
inline std::string issue_folder(const std::string& data,
                                const std::string& picture_program = "exit 0\n") {
    struct Scratch {
        std::vector<std::string> dirs;
        ~Scratch() {
            for (const std::string& d : dirs)
                std::filesystem::remove_all(d);
        }
    };
    static Scratch scratch;
    char tmpl[] = "/tmp/nocturnix-pty-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    scratch.dirs.push_back(dir);
    std::ofstream(dir + "/ZEB1.DAT", std::ios::binary) << data;
    for (const char* program : {"ZEB2.DAT", "ZEB3.DAT"}) {
        const std::string path = dir + "/" + program;
        std::ofstream(path) << "#!/bin/sh\n" << picture_program;
        chmod(path.c_str(), 0755);
    }
    return dir;
}

// The built reader in a pseudo-terminal of 80x50 as a shell with job control runs it
// (stop signals really stop it), in `dir`, showing Unicode in up to 256 colours with
// the mouse.
inline pty_child::Options options(const std::string& dir) {
    pty_child::Options o;
    o.argv = {NOCTURNIX};
    o.dir = dir;
    o.job_control = true;
    o.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}};
    o.unset_env = {"NOCTURNIX_CHARSET", "NOCTURNIX_NO_MOUSE", "NOCTURNIX_COLORS", "COLORTERM"};
    return o;
}

// Splits the output into what the terminal host may write; returns the first piece
// that is none of it, with what stands before it, or "" when all is well.
inline std::string first_foreign_piece(const std::string& out, int* queries) {
    static const std::regex kOwn(
        "\x1b\\[\\?(1049|25|7|1000|1002|1003|1006|2026)[hl]" // modes
        "|\x1b\\[(0;)?((38|48);2;\\d{1,3};\\d{1,3};\\d{1,3}|(38|48);5;\\d{1,3}|[349][0-7]|0)"
        "(;((38|48);2;\\d{1,3};\\d{1,3};\\d{1,3}|(38|48);5;\\d{1,3}|[349][0-7]))*m" // colours
        "|\x1b\\[0m|\x1b\\[2J|\x1b\\[(\\d+(;\\d+)?)?H|\x1b\\[\\d*C"); // reset, clear, moves
    std::set<std::string> glyphs;
    for (int c = 0; c < 256; ++c)
        glyphs.insert(cp437::to_utf8(static_cast<uint8_t>(c)));
    // The capability query, once at start; before it, where pixels may be used, the
    // kitty graphics query and the cell size's.
    const std::string query = "\x1b[?2026$p\x1b[c";
    const std::string graphics_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t";
    size_t i = 0;
    while (i < out.size()) {
        if (out.compare(i, graphics_query.size(), graphics_query) == 0) {
            i += graphics_query.size();
            continue;
        }
        if (out.compare(i, query.size(), query) == 0) {
            ++*queries;
            i += query.size();
            continue;
        }
        if (out.compare(i, sizeof kChildReset - 1, kChildReset) == 0) {
            i += sizeof kChildReset - 1;
            continue;
        }
        if (out[i] == '\x1b') {
            size_t end = i + 1;
            if (end < out.size() && out[end] == '[') {
                ++end;
                while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E))
                    ++end;
            }
            const std::string seq = out.substr(i, end + 1 - i);
            if (!std::regex_match(seq, kOwn)) return out.substr(i > 40 ? i - 40 : 0, 80);
            i = end + 1;
            continue;
        }
        if (out[i] == '\r' || out[i] == '\n' || out[i] == '\a') {
            ++i;
            continue;
        }
        size_t len = 4;
        while (len > 0 && (i + len > out.size() || !glyphs.count(out.substr(i, len))))
            --len;
        if (len == 0) return out.substr(i > 40 ? i - 40 : 0, 80);
        i += len;
    }
    return "";
}

} // namespace reader_pty
