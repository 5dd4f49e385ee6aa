// Many readers at once through the SSH door: N ssh clients on 127.0.0.1, each in a
// pseudo-terminal of its own, all played by one loop here. Every client logs in, picks
// a design, waits at the main menu (the rest), then presses keys that each change the
// screen (the reading): the menu's selection, its sections, a poem and back. Then all
// hang up. Bounded: every wait has a deadline, and the run ends by itself.
//
// Figures per reader: PSS of the reader and of its two sshd processes, CPU of those at
// rest and while reading, bytes to the terminal and on the wire a minute, and the time
// from a key to the first byte of the changed screen (median and 99th percentile).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/door_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kRest = 10s;        // everyone at the main menu, touching nothing
constexpr auto kReading = 30s;     // everyone pressing keys
constexpr auto kThink = 1000ms;    // from a changed screen to the next key
constexpr auto kNoAnswer = 5000ms; // a key whose screen never changed counts as this
constexpr auto kArrival = 120s;    // every client logged in and at the menu
constexpr auto kStartGap = 40ms;   // between two clients' starts (sshd's own start-up)

// Keys that always change the screen, played round and round: the selection in the
// open box, the sections, a poem opened and closed.
const char* const kScript[] = {"\x1b[B", "\x1b[B", "\x1b[B", "\x1b[C", "\x1b[B", "\x1b[A",
                               "\x1b[D", "\r",     "\x1b",   "\x1b[B", "\x1b[A"};

struct Visitor {
    pid_t pid = -1;
    int fd = -1;
    enum class Stage { kLogin, kOpening, kMenu } stage = Stage::kLogin;
    std::string tail;                      // the last bytes, to find a word split over two reads
    const char* want = "Midnight Circuit"; // a word awaited; null once seen
    size_t bytes = 0;                      // to the terminal, in all
    size_t next_key = 0;                   // in kScript
    bool waiting = false;                  // for the screen after a key
    bool gone = false;                     // its terminal closed
    Clock::time_point key_at, next_at;
};

// Reads what a client's terminal got; false when it is gone.
bool take(Visitor& v) {
    char buf[16384];
    for (;;) {
        const ssize_t n = read(v.fd, buf, sizeof buf);
        if (n > 0) {
            v.bytes += static_cast<size_t>(n);
            v.tail.append(buf, static_cast<size_t>(n));
            if (v.want && v.tail.find(v.want) != std::string::npos) v.want = nullptr;
            if (v.tail.size() > 64) v.tail.erase(0, v.tail.size() - 64);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        v.gone = true;
        return false;
    }
}

// Starts ssh (`argv`, null-terminated) in a pseudo-terminal of 80x50.
bool start_visitor(Visitor& v, const std::vector<char*>& argv) {
    winsize ws{};
    ws.ws_row = 50;
    ws.ws_col = 80;
    v.pid = forkpty(&v.fd, nullptr, nullptr, &ws);
    if (v.pid < 0) return false;
    if (v.pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    fcntl(v.fd, F_SETFL, fcntl(v.fd, F_GETFL) | O_NONBLOCK);
    return true;
}

long field_kb(const std::string& text, const char* name) {
    const size_t at = text.find(name);
    return at == std::string::npos ? 0 : std::atol(text.c_str() + at + std::strlen(name));
}

// The processes of the door's sessions: the readers, and sshd's two for each login.
struct SessionProcesses {
    std::vector<pid_t> readers, sshd;
};

SessionProcesses session_processes(pid_t listener) {
    SessionProcesses p;
    for (const pid_t pid : door_server::descendants(listener)) {
        const std::string exe = door_server::executable(pid);
        if (exe == NOCTURNIX)
            p.readers.push_back(pid);
        else if (exe.find("sshd") != std::string::npos)
            p.sshd.push_back(pid);
    }
    return p;
}

long pss_kb(const std::vector<pid_t>& pids) {
    long sum = 0;
    for (const pid_t pid : pids)
        sum += field_kb(door_server::read_file("/proc/" + std::to_string(pid) + "/smaps_rollup"),
                        "Pss:");
    return sum;
}

// User and system CPU of these processes so far, in clock ticks.
long cpu_ticks(const std::vector<pid_t>& pids) {
    long sum = 0;
    for (const pid_t pid : pids) {
        const std::string stat = door_server::read_file("/proc/" + std::to_string(pid) + "/stat");
        const size_t paren = stat.rfind(')');
        if (paren == std::string::npos) continue;
        std::istringstream rest(stat.substr(paren + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> f; ++i) {
            if (i == 14) utime = std::atol(f.c_str());
            if (i == 15) stime = std::atol(f.c_str());
        }
        sum += utime + stime;
    }
    return sum;
}

// Bytes the ssh clients read in all (the wire, decrypted by them, and the few keys).
size_t wire_bytes(const std::vector<Visitor>& visitors) {
    size_t sum = 0;
    for (const Visitor& v : visitors)
        sum += static_cast<size_t>(
            field_kb(door_server::read_file("/proc/" + std::to_string(v.pid) + "/io"), "rchar:"));
    return sum;
}

size_t terminal_bytes(const std::vector<Visitor>& visitors) {
    size_t sum = 0;
    for (const Visitor& v : visitors)
        sum += v.bytes;
    return sum;
}

// Reads from every client for `time`, and moves each along its script when `keys`.
void play(std::vector<Visitor>& visitors, Clock::duration time, bool keys,
          std::vector<double>* latencies_ms) {
    std::vector<pollfd> fds(visitors.size());
    const Clock::time_point end = Clock::now() + time;
    while (Clock::now() < end) {
        for (size_t i = 0; i < visitors.size(); ++i)
            fds[i] = {visitors[i].gone ? -1 : visitors[i].fd, POLLIN, 0};
        poll(fds.data(), fds.size(), 2);
        const Clock::time_point now = Clock::now();
        for (size_t i = 0; i < visitors.size(); ++i) {
            Visitor& v = visitors[i];
            const size_t before = v.bytes;
            if (fds[i].revents) take(v);
            if (!keys) continue;
            if (v.waiting && (v.bytes > before || now - v.key_at > kNoAnswer)) {
                latencies_ms->push_back(
                    std::chrono::duration<double, std::milli>(now - v.key_at).count());
                v.waiting = false;
                v.next_at = now + kThink;
            }
            if (!v.waiting && now >= v.next_at) {
                const char* key = kScript[v.next_key++ % std::size(kScript)];
                if (write(v.fd, key, std::strlen(key)) > 0) {
                    v.waiting = true;
                    v.key_at = Clock::now();
                }
            }
        }
    }
}

// Starts every client and brings each to the main menu; false past the deadline.
bool arrive(std::vector<Visitor>& visitors, const door_server::Door& door, std::string* why) {
    std::vector<std::string> ssh = door.ssh({"-o", "SendEnv=LANG", "-t"});
    std::vector<char*> argv;
    for (std::string& a : ssh)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const Clock::time_point deadline = Clock::now() + kArrival;
    size_t started = 0, at_menu = 0;
    Clock::time_point next_start = Clock::now();
    std::vector<pollfd> fds;
    while (at_menu < visitors.size()) {
        if (Clock::now() > deadline) {
            *why = std::to_string(at_menu) + " of " + std::to_string(visitors.size()) +
                   " readers reached the menu in time";
            return false;
        }
        if (started < visitors.size() && Clock::now() >= next_start) {
            if (!start_visitor(visitors[started++], argv)) {
                *why = "no pseudo-terminal";
                return false;
            }
            next_start = Clock::now() + kStartGap;
        }
        fds.clear();
        for (size_t i = 0; i < started; ++i)
            fds.push_back({visitors[i].gone ? -1 : visitors[i].fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 5);
        for (size_t i = 0; i < started; ++i) {
            Visitor& v = visitors[i];
            if (fds[i].revents && !take(v) && v.stage != Visitor::Stage::kMenu) {
                *why = "a client ended before the menu: " + v.tail;
                return false;
            }
            if (v.stage == Visitor::Stage::kLogin && !v.want) {
                v.stage = Visitor::Stage::kOpening;
                v.want = "Poems2";
                (void)!write(v.fd, "1", 1);
            } else if (v.stage == Visitor::Stage::kOpening && !v.want) {
                v.stage = Visitor::Stage::kMenu;
                ++at_menu;
            }
        }
    }
    return true;
}

// Hangs up every client and waits for them; the readers' end is the door's.
void leave(std::vector<Visitor>& visitors) {
    for (Visitor& v : visitors) {
        if (v.fd >= 0) close(v.fd);
        if (v.pid > 0) kill(v.pid, SIGHUP);
    }
    const Clock::time_point deadline = Clock::now() + 10s;
    for (Visitor& v : visitors) {
        if (v.pid <= 0) continue;
        while (waitpid(v.pid, nullptr, WNOHANG) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        if (Clock::now() >= deadline) {
            kill(v.pid, SIGKILL);
            waitpid(v.pid, nullptr, 0);
        }
    }
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

void BM_DoorReaders(benchmark::State& st) {
    const size_t n = static_cast<size_t>(st.range(0));
    // Every client comes from 127.0.0.1: sshd's limits on logins in progress must let
    // all of them through.
    const std::string startups = std::to_string(n + 10);
    door_server::Door door(
        {DOOR_SCRIPT,
         NOCTURNIX,
         ISSUE_DIR,
         BUILD_DIR "/door-bench",
         {{"DOOR_PER_SOURCE", startups}, {"DOOR_MAX_STARTUPS", startups + ":30:" + startups}}});
    std::string log;
    if (!door.start(&log)) {
        st.SkipWithError(("the door did not start: " + log).c_str());
        return;
    }
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double readers = static_cast<double>(n);
    for (auto _ : st) {
        std::vector<Visitor> visitors(n);
        std::string why;
        if (!arrive(visitors, door, &why)) {
            leave(visitors);
            st.SkipWithError(why.c_str());
            return;
        }
        play(visitors, 2s, false, nullptr); // the menus settle
        const SessionProcesses p = session_processes(door.listener());
        st.counters["reader_pss_kB"] = static_cast<double>(pss_kb(p.readers)) / readers;
        st.counters["sshd_pss_kB"] = static_cast<double>(pss_kb(p.sshd)) / readers;

        // The same figures at rest and while reading, a reader a minute.
        std::vector<double> latencies;
        for (const bool reading : {false, true}) {
            const auto time = reading ? kReading : kRest;
            const size_t term0 = terminal_bytes(visitors), wire0 = wire_bytes(visitors);
            const long cpu0 = cpu_ticks(p.readers), sshd0 = cpu_ticks(p.sshd);
            play(visitors, time, reading, &latencies);
            const double scale = readers * std::chrono::duration<double>(time).count() / 60;
            const std::string phase = reading ? "read_" : "rest_";
            st.counters[phase + "term_B_per_min"] =
                static_cast<double>(terminal_bytes(visitors) - term0) / scale;
            st.counters[phase + "wire_B_per_min"] =
                static_cast<double>(wire_bytes(visitors) - wire0) / scale;
            st.counters[phase + "cpu_ms_per_min"] =
                1000.0 * static_cast<double>(cpu_ticks(p.readers) - cpu0) / tick / scale;
            st.counters[phase + "sshd_cpu_ms_per_min"] =
                1000.0 * static_cast<double>(cpu_ticks(p.sshd) - sshd0) / tick / scale;
        }
        st.counters["keys"] = static_cast<double>(latencies.size());
        st.counters["key_ms_p50"] = percentile(latencies, 0.5);
        st.counters["key_ms_p99"] = percentile(latencies, 0.99);
        st.counters["keys_unanswered"] =
            static_cast<double>(std::count_if(latencies.begin(), latencies.end(), [](double ms) {
                return ms >= std::chrono::duration<double, std::milli>(kNoAnswer).count();
            }));

        leave(visitors);
        // Every reader ended with its connection.
        const Clock::time_point deadline = Clock::now() + 10s;
        while (!session_processes(door.listener()).readers.empty() && Clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        st.counters["readers_left"] = double(session_processes(door.listener()).readers.size());
    }
}

} // namespace

// The reader counts: BENCH_DOOR_READERS ("50,100,200" unless set; "400" to look
// further).
int main(int argc, char** argv) {
    const char* counts = std::getenv("BENCH_DOOR_READERS");
    std::istringstream list(counts && *counts ? counts : "50,100,200");
    auto* bench = benchmark::RegisterBenchmark("BM_DoorReaders", BM_DoorReaders);
    for (std::string n; std::getline(list, n, ',');) {
        if (std::atol(n.c_str()) < 1) {
            std::fprintf(stderr, "BENCH_DOOR_READERS: '%s' is no count of readers\n", n.c_str());
            return 2;
        }
        bench->Arg(std::atol(n.c_str()));
    }
    bench->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
