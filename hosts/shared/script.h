// The step script that the headless runner and the web page play: keys, text, waits,
// pointer moves and button presses, and the results that child programs give. Parsing
// is a pure function from text to steps.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script {

enum class StepKind : uint8_t { kKey, kWait, kMove, kPress, kRelease, kClick, kChild, kWheel };

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

struct Step {
    StepKind kind = StepKind::kKey;
    uint16_t key = 0; // Key: as the BIOS buffer holds it, ascii | scan << 8
    int ms = 0;       // Wait
    int x = 0, y = 0; // Move, Click: driver units, 8 per text cell
    int button = 0;   // Press, Release, Click: one button bit
    int status = 0;   // Child: exit status, -1 for could-not-start
    int notches = 0;  // Wheel: down positive, up negative
    int line = 0;     // where the step was written, for messages
    bool operator==(const Step&) const = default;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<Step> steps;
    std::optional<ScriptError> error; // the first bad line; steps is empty then
};

// Parses steps separated by `separator` ('\n' for a file, ';' on a command line). Blank
// entries and entries starting with # are skipped; line numbers count entries from 1.
ParsedScript parse_script(std::string_view text, char separator = '\n');

// The BIOS code of a key name (Esc, Enter, F1, Ctrl+A, a single character, 0xNN,
// ext:NN), or nothing when the name is unknown.
std::optional<uint16_t> key_code(std::string_view name);

} // namespace script
