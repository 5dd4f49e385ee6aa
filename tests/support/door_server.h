// The SSH door (tools/door/door.sh) for a test or a benchmark: started on a free
// loopback port for the account that runs it, its keys and config in a fresh folder of
// the build tree (sshd refuses a key file under a folder others may write, such as
// /tmp), stopped again whatever happens. Header only, for the tests and the benchmarks.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace door_server {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A port on 127.0.0.1 that nothing listens on just now.
inline int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// The parent of a process, or 0 when it is gone.
inline pid_t parent_of(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t close_paren = stat.rfind(')');
    if (close_paren == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close_paren + 1));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    return ppid;
}

// When a process started (clock ticks after boot), "" when it is gone or a zombie: a
// process id with the same start time is the same process.
inline std::string start_time(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t close_paren = stat.rfind(')');
    if (close_paren == std::string::npos) return "";
    std::istringstream rest(stat.substr(close_paren + 1));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) // fields 3 (the state) to 22
        if (i == 3 && field == "Z") return "";
    return field;
}

// Every live process below `root` in the process tree.
inline std::vector<pid_t> descendants(pid_t root) {
    std::map<pid_t, pid_t> parent;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (const pid_t ppid = parent_of(pid)) parent[pid] = ppid;
    }
    std::vector<pid_t> found;
    for (const auto& [pid, ppid] : parent) {
        for (pid_t up = ppid; up > 1; up = parent.count(up) ? parent[up] : 0)
            if (up == root) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

// What a process runs (its executable's path), "" when it is gone.
inline std::string executable(pid_t pid) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? "" : exe.string();
}

// Whether sshd takes a key file from under `path`: no folder up to the root may be
// changed by anyone but root and this account (StrictModes).
inline bool safe_for_keys(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::canonical(path, ec);
    if (ec) return false;
    for (;; p = p.parent_path()) {
        struct stat st {};
        if (stat(p.c_str(), &st) != 0 || (st.st_mode & 022) != 0 ||
            (st.st_uid != 0 && st.st_uid != geteuid()))
            return false;
        if (p == p.root_path()) return true;
    }
}

class Door {
  public:
    struct Settings {
        std::string script;                     // tools/door/door.sh
        std::string reader;                     // the built nocturnix
        std::string issue;                      // the built issue folder
        std::string under;                      // the folder the door's own folder is made in
        std::map<std::string, std::string> env; // more DOOR_* settings
    };

    explicit Door(Settings settings) : settings_(std::move(settings)) {
        if (const passwd* pw = getpwuid(geteuid())) user_ = pw->pw_name;
        std::error_code ec;
        std::filesystem::create_directories(settings_.under, ec);
        // A build tree under /tmp is no place for the keys; /run is, for root.
        const std::string under =
            safe_for_keys(settings_.under) || geteuid() != 0 ? settings_.under : "/run";
        std::string tmpl = under + "/nocturnix-door-XXXXXX";
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
        port_ = free_port();
    }
    ~Door() {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;

    // Starts sshd on a free port (another try where another program took it first);
    // false with door.sh's words in `log` when it would not start.
    bool start(std::string* log) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = free_port();
            if (run("start", log) == 0) return started_ = true;
        }
        return false;
    }

    // door.sh stop: sshd and every session it has.
    void stop() {
        if (!started_) return;
        std::string log;
        run("stop", &log);
        started_ = false;
    }

    // Runs door.sh with `verb` and the door's settings; its exit status, its output
    // in `log`.
    int run(const std::string& verb, std::string* log,
            const std::map<std::string, std::string>& more = {}) const {
        const std::string out = dir_ + "/door.out";
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DOOR_PORT", std::to_string(port_).c_str(), 1);
            setenv("DOOR_USER", user_.c_str(), 1);
            setenv("DOOR_DIR", dir_.c_str(), 1);
            setenv("DOOR_READER", settings_.reader.c_str(), 1);
            setenv("DOOR_ISSUE", settings_.issue.c_str(), 1);
            setenv("DOOR_AUTHORIZE", "0", 1);
            for (const auto& [name, value] : settings_.env)
                setenv(name.c_str(), value.c_str(), 1);
            for (const auto& [name, value] : more)
                setenv(name.c_str(), value.c_str(), 1);
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            execl("/bin/sh", "sh", settings_.script.c_str(), verb.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        *log = read_file(out) + read_file(dir_ + "/sshd.log");
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The ssh client's command line for this door: its key and host key only, no
    // user config, `options` before the host and `command` after it.
    std::vector<std::string> ssh(const std::vector<std::string>& options,
                                 const std::string& command = "") const {
        std::vector<std::string> argv = {"/usr/bin/ssh",
                                         "-F",
                                         "/dev/null",
                                         "-p",
                                         std::to_string(port_),
                                         "-i",
                                         dir_ + "/visitor_key",
                                         "-o",
                                         "IdentitiesOnly=yes",
                                         "-o",
                                         "IdentityAgent=none",
                                         "-o",
                                         "UserKnownHostsFile=" + dir_ + "/known_hosts",
                                         "-o",
                                         "StrictHostKeyChecking=yes",
                                         "-o",
                                         "BatchMode=yes",
                                         "-o",
                                         "LogLevel=ERROR"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(user_ + "@127.0.0.1");
        if (!command.empty()) argv.push_back(command);
        return argv;
    }

    // The listening sshd, 0 when it is not running.
    pid_t listener() const {
        const std::string pid = read_file(dir_ + "/sshd.pid");
        return pid.empty() ? 0 : static_cast<pid_t>(std::atoi(pid.c_str()));
    }

    int port() const { return port_; }
    const std::string& dir() const { return dir_; }
    const std::string& user() const { return user_; }

  private:
    Settings settings_;
    std::string user_, dir_;
    int port_ = -1;
    bool started_ = false;
};

} // namespace door_server
