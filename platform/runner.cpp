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
#include <unistd.h>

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

// The process group of the program running now, 0 when none: read by signal handlers.
volatile sig_atomic_t g_running_group = 0;

#ifndef __EMSCRIPTEN__
// Hands the terminal's foreground to `group`; a process in the background may do so
// only with SIGTTOU held back.
void give_foreground(int tty, pid_t group) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetpgrp(tty, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The signals that end or stop us, whose handlers pass them on to the running program.
// Held back while the program starts and while it is forgotten: the program runs (and
// holds the terminal) as soon as it is spawned, and a signal landing before its group
// is known would find no program to end and restore the terminal from the background,
// where the restore stops us (SIGTTOU) with the program still running.
sigset_t passed_on_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP})
        sigaddset(&set, sig);
    return set;
}
#endif

} // namespace

pid_t running_program_group() {
    return g_running_group;
}

int run_program(const std::string& file, const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    // A web page starts no processes; its host shows the pictures itself.
    (void)file;
    (void)argv;
    return -1;
#else
    std::vector<char*> args;
    if (argv.empty()) args.push_back(const_cast<char*>(file.c_str()));
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The program gets a process group of its own, so that a signal can reach all of
    // it (a script and what it runs); when we are the terminal's foreground it becomes
    // the foreground, so that what is typed (Ctrl+C too) reaches it alone.
    const int tty =
        isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp() ? STDIN_FILENO : -1;
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&defaults, sig);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &empty);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETPGROUP);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (tty >= 0) posix_spawn_file_actions_addtcsetpgrp_np(&actions, tty);

    pid_t pid = 0;
    const sigset_t held = passed_on_signals();
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &held, &old_mask);
    // posix_spawn, not posix_spawnp: the file is run by exactly its name.
    int err = posix_spawn(&pid, file.c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        // The spawned process may have taken the foreground before its exec failed.
        if (tty >= 0) give_foreground(tty, getpgrp());
        sigprocmask(SIG_SETMASK, &old_mask, nullptr);
        return -1;
    }
    g_running_group = pid;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);

    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, tty >= 0 ? WUNTRACED : 0) < 0) {
            if (errno == EINTR) continue;
            status = -1;
            break;
        }
        if (!WIFSTOPPED(status)) break;
        // Stopped for reading while we held the terminal (we were stopped ourselves
        // meanwhile): it only needs the terminal back. Stopped by Ctrl+Z: the whole job
        // stops, as the shell expects, and goes on together.
        const int why = WSTOPSIG(status);
        if (why != SIGTTIN && why != SIGTTOU) {
            give_foreground(tty, getpgrp());
            kill(getpid(), SIGTSTP);
        }
        give_foreground(tty, pid);
        kill(-pid, SIGCONT);
    }
    sigprocmask(SIG_BLOCK, &held, nullptr);
    g_running_group = 0;
    if (tty >= 0) give_foreground(tty, getpgrp());
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (status == -1) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
#endif
}

uint32_t available_memory() {
    uint64_t bytes = 0;
    bool found = false;
    if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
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
