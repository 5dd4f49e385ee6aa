#include "platform/runner.h"

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#include <unistd.h>
#else
#include <sys/sysinfo.h>
#endif
#include <sys/wait.h>

extern char** environ;
#ifdef __EMSCRIPTEN__
// Set by the linker: where the data in linear memory ends (the code lies outside it).
extern "C" char __data_end[];
#else
// Set by the linker: where the program's image starts and where its data ends.
extern "C" char __executable_start[], _end[];
#endif

namespace dos {

namespace {

// While the child runs, Ctrl+C and Ctrl+\ at the terminal are for the child alone,
// as with system(); the child itself gets the default handling back.
struct IgnoreTerminalSignals {
    struct sigaction old_int {
    }, old_quit{};
    IgnoreTerminalSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &old_int);
        sigaction(SIGQUIT, &ignore, &old_quit);
    }
    ~IgnoreTerminalSignals() {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
    }
    IgnoreTerminalSignals(const IgnoreTerminalSignals&) = delete;
    IgnoreTerminalSignals& operator=(const IgnoreTerminalSignals&) = delete;
};

} // namespace

int run_program(const std::string& file, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    if (argv.empty()) args.push_back(const_cast<char*>(file.c_str()));
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &empty);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    IgnoreTerminalSignals quiet;
    pid_t pid = 0;
    // posix_spawn, not posix_spawnp: the file is run by exactly its name.
    int err = posix_spawn(&pid, file.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0) return -1;

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

uint32_t available_memory() {
    uint64_t bytes = 0;
    bool found = false;
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                bytes = static_cast<uint64_t>(kib) * 1024;
                found = true;
                break;
            }
        }
        std::fclose(f);
    }
    if (!found) {
#ifdef __EMSCRIPTEN__
        // In WebAssembly the free memory is what the heap can still grow into.
        const auto top = reinterpret_cast<uintptr_t>(sbrk(0));
        const size_t max = emscripten_get_heap_max();
        bytes = max > top ? max - top : 0;
#else
        struct sysinfo info {};
        if (sysinfo(&info) == 0) bytes = static_cast<uint64_t>(info.freeram) * info.mem_unit;
#endif
    }
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

uint64_t program_image_size() {
#ifdef __EMSCRIPTEN__
    return reinterpret_cast<uintptr_t>(__data_end);
#else
    return reinterpret_cast<uintptr_t>(_end) - reinterpret_cast<uintptr_t>(__executable_start);
#endif
}

int spawn_wait(const std::string& file, const std::vector<std::string>& argv) {
    Host* h = host();
    int result = h ? h->run_child(file, argv) : run_program(file, argv);
    // The child had the screen; whatever it did counts as a change.
    ++machine().activity;
    return result;
}

uint32_t free_memory() {
    // A DOS program saw the 640 KB of conventional memory less its own loaded image
    // (code, tables, state); never more than this machine has available either.
    constexpr uint64_t kConventionalMemory = 640 * 1024;
    const uint64_t image = program_image_size();
    const uint64_t dos_free = image < kConventionalMemory ? kConventionalMemory - image : 0;
    return static_cast<uint32_t>(std::min<uint64_t>(dos_free, available_memory()));
}

} // namespace dos
