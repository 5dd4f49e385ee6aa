#include "tools/output/output_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace tool_output {
namespace {

constexpr size_t kBufferBytes = 1 << 16;

// The temporary files open now, where a signal handler can find them: the handler may
// run in any thread while the owner goes on, so each slot is claimed by an atomic
// change of its state, and holds a copy of the name that only the slot's owner frees.
// Once the handler has taken a slot the owner leaves it alone: the program is ending.
enum SlotState : int { kFree, kFilling, kLive, kRemoving };
struct Slot {
    std::atomic<int> state; // kFree: zero, as static storage starts
    char* path;
};
constexpr int kSlots = 256; // files written at once: one a worker thread, and a few
Slot g_slots[kSlots];

int claim_slot(const std::string& path) {
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        g_slots[i].path = strdup(path.c_str());
        if (g_slots[i].path == nullptr) {
            g_slots[i].state.store(kFree);
            return -1;
        }
        g_slots[i].state.store(kLive);
        return i;
    }
    return -1; // removed on failure still, only not by a signal handler
}

void release_slot(int slot) {
    if (slot < 0) return;
    char* path = g_slots[slot].path;
    int expected = kLive;
    if (g_slots[slot].state.compare_exchange_strong(expected, kFilling)) {
        std::free(path);
        g_slots[slot].state.store(kFree);
    }
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
struct sigaction g_previous[NSIG];

// Removes every temporary file, then lets the signal do what it did before: end the
// program, by default.
void on_end_signal(int sig) {
    const int saved = errno;
    for (Slot& slot : g_slots) {
        int expected = kLive;
        if (slot.state.compare_exchange_strong(expected, kRemoving)) unlink(slot.path);
    }
    sigaction(sig, &g_previous[sig], nullptr);
    raise(sig); // delivered when this handler returns
    errno = saved;
}

void install_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : kEndSignals) {
            struct sigaction old {};
            sigaction(sig, nullptr, &old);
            if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue; // nohup
            g_previous[sig] = old;
            struct sigaction act {};
            act.sa_handler = on_end_signal;
            sigemptyset(&act.sa_mask);
            sigaction(sig, &act, nullptr);
        }
        // A file-size limit: the write fails with EFBIG instead of the program dying.
        signal(SIGXFSZ, SIG_IGN);
    });
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where `path` leads. `replace`: a regular file to replace, or a name to make (`exists`
// false); otherwise something to write directly, or, for the links of /proc/self/fd
// (/dev/stdout), the open file `open_fd`. False with `cause`.
bool resolve(const std::string& path, std::string& target, bool& replace, bool& exists,
             mode_t& mode, int& open_fd, std::string& cause) {
    open_fd = -1;
    // Absolute: the program may change its working folder while it writes.
    std::string at = path;
    if (at.empty() || at[0] != '/') {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here) == nullptr) {
            cause = std::strerror(errno);
            return false;
        }
        at = std::string(here) + "/" + at;
    }
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                cause = std::strerror(errno);
                return false;
            }
            target = at, replace = true, exists = false;
            return true;
        }
        if (S_ISREG(st.st_mode)) {
            target = at, replace = true, exists = true, mode = st.st_mode & 07777;
            return true;
        }
        if (S_ISDIR(st.st_mode)) {
            cause = "is a folder";
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = at, replace = false; // a terminal, a device, a pipe
            return true;
        }
        if (links == 40) {
            cause = std::strerror(ELOOP);
            return false;
        }
        // The links of /proc/PID/fd (/dev/stdout, /dev/fd/1) stand for a file already
        // open, whose name is no place to put another one: our own are written through
        // the open file, which keeps its offset and its O_APPEND.
        char folder[PATH_MAX];
        if (realpath(folder_of(at).c_str(), folder) != nullptr &&
            std::strncmp(folder, "/proc/", 6) == 0) {
            target = at, replace = false;
            const std::string own = "/proc/" + std::to_string(getpid()) + "/fd";
            const std::string name = name_of(at);
            if (folder == own && !name.empty() &&
                name.find_first_not_of("0123456789") == std::string::npos)
                open_fd = std::atoi(name.c_str());
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
        if (n < 0) {
            cause = std::strerror(errno);
            return false;
        }
        const std::string next(link, static_cast<size_t>(n));
        at = next[0] == '/' ? next : folder_of(at) + "/" + next;
    }
}

// A fresh name for the temporary file beside `target`.
std::string temporary_name(const std::string& target) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[6];
    if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
        static std::atomic<unsigned> counter{0};
        const unsigned mix = static_cast<unsigned>(getpid()) * 2654435761u ^
                             static_cast<unsigned>(std::time(nullptr)) ^ counter++ * 40503u;
        for (size_t i = 0; i < sizeof noise; ++i)
            noise[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    // Room for the dot and the suffix within the longest name a folder takes.
    std::string name = "." + name_of(target).substr(0, NAME_MAX - 8) + ".";
    for (unsigned char b : noise)
        name += kLetters[b % (sizeof kLetters - 1)];
    return folder_of(target) + "/" + name;
}

} // namespace

bool OutputFile::open(const std::string& path, std::string* error) {
    discard();
    install_handlers();
    path_ = path;
    write_errno_ = 0;
    bool exists = false;
    int open_fd = -1;
    std::string cause;
    if (!resolve(path, target_, replace_mode_, exists, mode_, open_fd, cause))
        return fail(cause, error);
    // A file we may not write stays as it is, as it would were it written in place.
    if (replace_mode_ && exists && access(target_.c_str(), W_OK) != 0)
        return fail(std::strerror(errno), error);
    if (replace_mode_) {
        // An existing file's copy starts private and takes its permissions; a new file
        // takes the umask's. The end signals wait until the new file is where their
        // handler finds it.
        sigset_t ends, before;
        sigemptyset(&ends);
        for (int sig : kEndSignals)
            sigaddset(&ends, sig);
        pthread_sigmask(SIG_BLOCK, &ends, &before);
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            temporary_ = temporary_name(target_);
            fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                         exists ? 0600 : 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        const int made = errno;
        if (fd_ >= 0) slot_ = claim_slot(temporary_);
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (fd_ < 0) {
            temporary_.clear();
            return fail("cannot make a file in " + folder_of(target_) + ": " + std::strerror(made),
                        error);
        }
        if (exists && fchmod(fd_, mode_) != 0) return fail(std::strerror(errno), error);
    } else {
        fd_ = open_fd >= 0
                  ? fcntl(open_fd, F_DUPFD_CLOEXEC, 0)
                  : ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) return fail(std::strerror(errno), error);
    }
    stream_ = fopencookie(this, "w", {nullptr, &OutputFile::write_cookie, nullptr, nullptr});
    if (stream_ == nullptr) return fail(std::strerror(errno), error);
    buffer_.reset(new char[kBufferBytes]);
    std::setvbuf(stream_, buffer_.get(), _IOFBF, kBufferBytes);
    return true;
}

// The stream's writes: every byte, or the first failure kept and every later write
// refused at once (a full disk is not tried again for each buffer). A failure returns
// 0, as stdio wants of these functions, never -1.
ssize_t OutputFile::write_cookie(void* cookie, const char* data, size_t size) {
    auto* file = static_cast<OutputFile*>(cookie);
    if (file->write_errno_ != 0) return 0;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(file->fd_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->write_errno_ = n < 0 ? errno : EIO;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

void OutputFile::finish_stream() {
    if (stream_ != nullptr) {
        if (std::fclose(stream_) != 0 && write_errno_ == 0) write_errno_ = EIO;
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        if (::close(fd_) != 0 && write_errno_ == 0) write_errno_ = errno;
        fd_ = -1;
    }
}

bool OutputFile::commit(std::string* error) {
    if (stream_ == nullptr) return fail("not open", error);
    finish_stream();
    if (write_errno_ != 0) return fail(std::strerror(write_errno_), error);
    if (replace_mode_ && std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return fail(std::strerror(errno), error);
    // Renamed first: a signal in between finds no file of that name to remove.
    release_slot(slot_);
    slot_ = -1;
    temporary_.clear();
    return true;
}

void OutputFile::discard() {
    finish_stream();
    if (!temporary_.empty()) unlink(temporary_.c_str());
    release_slot(slot_);
    slot_ = -1;
    temporary_.clear();
}

std::string OutputFile::failure() const {
    return write_errno_ != 0 ? "cannot write " + path_ + ": " + std::strerror(write_errno_) : "";
}

bool OutputFile::fail(const std::string& cause, std::string* error) {
    discard();
    *error = "cannot write " + path_ + ": " + cause;
    return false;
}

bool write_file(const std::string& path,
                const std::function<bool(std::FILE* out, std::string* error)>& write,
                std::string* error) {
    OutputFile out;
    if (!out.open(path, error)) return false;
    std::string why;
    if (!write(out.stream(), &why)) {
        const std::string failed = out.failure();
        *error = failed.empty() ? "cannot write " + path + ": " + why : failed;
        return false; // the new file goes with `out`
    }
    return out.commit(error);
}

bool write_file(const std::string& path, std::string_view bytes, std::string* error) {
    return write_file(
        path,
        [bytes](std::FILE* out, std::string* why) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
            *why = "write failed";
            return false;
        },
        error);
}

} // namespace tool_output
