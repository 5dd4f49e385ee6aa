/*
 * Shared command-line handling: answering help or version before a program parses its own options,
 * writing usage errors and reports to standard error, and spotting a stray option. Every message
 * written to standard error passes through visible first. visible walks the text byte by byte:
 * ASCII bytes are judged alone, and other bytes as the start of a UTF-8 sequence whose length
 * utf8::sequence_length gives, where a length of 0 counts as not well-formed.
 */
#include "tools/cli/command_line.h"

#include <cstdio>

#include "platform/utf8.h"

namespace cli {

const char* version() {
    return NOCTURNIX_VERSION;
}

// Arguments are scanned in order, so whichever of help or version comes first is answered: "x
// --version -h" prints the version.
std::optional<int> answer_help_or_version(const Tool& tool, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            std::fputs(tool.usage, stdout);
            // Status 1 when the text could not be flushed to standard output, so a failed write is
            // not reported as success.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (arg == "--version") {
            std::printf("%s (nocturnix) %s\n", tool.name, version());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}

int bad_usage(const Tool& tool, const std::string& message) {
    // Only the message is made visible; the usage is the program's own text and is printed as it
    // stands.
    std::fprintf(stderr, "%s: %s\n%s", tool.name, visible(message).c_str(), tool.usage);
    return kUsageError;
}

void report(const Tool& tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool.name, visible(message).c_str());
}

std::string visible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto hex = [&out](unsigned char b) {
        static const char kDigits[] = "0123456789ABCDEF";
        out += "\\x";
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    };
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            // Bytes below 0x20 and DEL are escaped: ESC (0x1B) becomes the four characters "\x1B".
            if (b < 0x20 || b == 0x7F)
                hex(b);
            else
                out += static_cast<char>(b);
            ++i;
            continue;
        }
        const size_t length = utf8::sequence_length(text.substr(i));
        // C1 controls (U+0080 to U+009F) are C2 80 to C2 9F.
        const bool c1 = length == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // Only the lead byte of a malformed sequence is escaped; the next byte is then judged
        // afresh.
        if (length == 0 || c1) {
            for (size_t k = 0; k < (c1 ? 2 : 1); ++k)
                hex(static_cast<unsigned char>(text[i + k]));
            i += c1 ? 2 : 1;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string first_option(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-') return arg;
    return "";
}

} // namespace cli
