// Running a program file and the free-memory figure, on the real system.
#pragma once
#include <cstdint>
#include <sys/types.h>
#include <string>
#include <vector>

namespace dos {

// Runs `file` by exactly that name (no search path, no shell, no extension added)
// with `argv` (argv[0] first; when empty, `file` itself), inheriting environment,
// working directory and terminal, and waits for it. Returns -1 when it could not
// start (missing, not executable, not a program the system can load), else its exit
// status; a child killed by a signal gives 128 + the signal number. The program runs
// in a process group of its own, in the terminal's foreground when we hold it (what
// is typed, Ctrl+C too, reaches it alone); when it is stopped (Ctrl+Z) we stop too,
// and on continuing it gets the terminal back. Hosts call this from run_child().
int run_program(const std::string& file, const std::vector<std::string>& argv);

// The process group (and process id) of the program run_program() runs now, 0 when
// none. Safe to call from a signal handler: to pass a signal on to the program.
pid_t running_program_group();

// Bytes the system could still hand out: MemAvailable of /proc/meminfo, else the
// free RAM sysinfo() reports; capped at 0xFFFFFFFF.
uint32_t available_memory();

// Bytes of this program as loaded: its code, constant tables, data and zeroed data.
uint64_t program_image_size();

} // namespace dos
