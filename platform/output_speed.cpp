/*
 * Keeps the console output speed in the machine and reads a speed from text or the environment;
 * setting a speed drops any time still owed.
 */
#include "platform/output_speed.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/machine.h"

namespace dos {

namespace {

constexpr uint64_t kMaxSpeed = 1000000000; // bytes a second; beyond it nothing shows

} // namespace

void set_output_speed(uint32_t bytes_per_second) {
    Machine& m = machine();
    m.output_speed = bytes_per_second;
    m.output_owed = 0;
}

uint32_t output_speed() {
    return machine().output_speed;
}

bool parse_output_speed(const std::string& text, uint32_t& bytes_per_second, std::string& error) {
    error.clear();
    if (text == "instant") {
        bytes_per_second = 0;
        return true;
    }
    size_t i = 0;
    uint64_t value = 0;
    // Digits are read only while the value stays within ten times the maximum, so it cannot
    // overflow; a longer number stops early, leaves digits in the unit, and is then refused.
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > kMaxSpeed * 10) break; // refused below
        ++i;
    }
    const std::string unit = text.substr(i);
    const bool bits = unit == "" || unit == "bps";
    // No unit or bps means bits: 9600 gives 960 bytes a second, and 1 to 9 bits round up to 1
    // rather than 0.
    if (bits) value = value == 0 ? 0 : std::max<uint64_t>(1, value / 10);
    if (i == 0 || (!bits && unit != "cps" && unit != "B/s") || value > kMaxSpeed) {
        error = "output speed \"" + text +
                "\": give instant, 0, bits a second (9600 or 9600bps) or bytes a second "
                "(1200cps or 1200B/s)";
        return false;
    }
    bytes_per_second = static_cast<uint32_t>(value);
    return true;
}

bool output_speed_from_environment(uint32_t& bytes_per_second, std::string& error) {
    const char* value = std::getenv(kOutputSpeedVariable);
    if (value == nullptr || *value == '\0') {
        bytes_per_second = kDefaultOutputSpeed;
        return true;
    }
    if (parse_output_speed(value, bytes_per_second, error)) return true;
    // The message is prefixed with the variable's name, so the person knows where the bad value
    // came from.
    error = std::string(kOutputSpeedVariable) + ": " + error;
    return false;
}

} // namespace dos
