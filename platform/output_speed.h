// The console's output speed: on the PC every byte written to standard output
// went through DOS and the ANSI driver and took time, so long art scrolled by at
// a pace a person could watch, and a key could stop it. Here each byte written
// costs virtual time at a set speed; hosts let that time pass (the terminal host
// in real time, the headless host on its clock).
#pragma once
#include <cstdint>
#include <string>

namespace dos {

// Bytes a second: 115200 bits a second at 10 bits a byte (a serial line's 8N1
// framing), so a dense 80x50 screen of art (about 10 KB) takes about 0.9 s.
constexpr uint32_t kDefaultOutputSpeed = 11520;

// Bytes a second written to standard output; 0 is instant (no time passes).
// reset_machine() puts back the default.
void set_output_speed(uint32_t bytes_per_second);
uint32_t output_speed();

// Reads a speed as a person writes it: "instant" or "0" (no pacing), "9600" or
// "9600bps" (bits a second, 10 bits a byte), "1200cps" or "1200B/s" (bytes a
// second). False with a message in `error` otherwise.
bool parse_output_speed(const std::string& text, uint32_t& bytes_per_second, std::string& error);

// The environment variable that sets the speed of the reader and ansiview.
constexpr const char* kOutputSpeedVariable = "NOCTURNIX_OUTPUT_SPEED";

// The speed the environment variable asks for, the default when it is unset or
// empty; false with a message naming the variable when it cannot be read.
bool output_speed_from_environment(uint32_t& bytes_per_second, std::string& error);

} // namespace dos
