// Running a program file and the free-memory figure, on the real system.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dos {

// Runs `file` by exactly that name (no search path, no shell, no extension added)
// with `argv` (argv[0] first; when empty, `file` itself), inheriting environment,
// working directory and terminal, and waits for it. Returns -1 when it could not
// start (missing, not executable, not a program the system can load), else its exit
// status; a child killed by a signal gives 128 + the signal number. Ctrl+C and
// Ctrl+\ are left to the child while it runs. Hosts call this from run_child().
int run_program(const std::string& file, const std::vector<std::string>& argv);

// Bytes the system could still hand out: MemAvailable of /proc/meminfo, else the
// free RAM sysinfo() reports; capped at 0xFFFFFFFF.
uint32_t available_memory();

// Bytes of this program as loaded: its code, constant tables, data and zeroed data.
uint64_t program_image_size();

} // namespace dos
