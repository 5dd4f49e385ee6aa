// The files a tool writes, whole or not at all. The bytes go to a new file of a unique
// name beside the target (".NAME.XXXXXX"), which is renamed over the target only once
// every byte is written: Ctrl+C, SIGTERM, a full disk or a file-size limit never leave a
// truncated picture under the target's name, and the file that was there stays. The
// new file is removed on every failure and when one of the end signals (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) ends the program. SIGXFSZ is ignored, so that a
// file-size limit fails a write with EFBIG ("File too large") like any other error.
//
// The target: a regular file keeps its permission bits; a symbolic link is written
// through (the file it names is replaced, the link stays); a name that does not exist
// is made with the permissions of the umask. A target that exists and is no regular
// file (a terminal, a pipe, /dev/stdout) cannot be replaced and is written directly.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tool_output {

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile() { discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts writing `path`; false with `error` ("cannot write PATH: CAUSE") when the
    // new file cannot be made.
    bool open(const std::string& path, std::string* error);

    // Where the bytes go, buffered; from open() until commit() or discard().
    std::FILE* stream() const { return stream_; }

    // Puts the file in place: every byte written, the new file renamed over the target.
    // False with `error` naming the first cause ("No space left on device", "File too
    // large"); the new file is then removed and the target is as it was.
    bool commit(std::string* error);

    // Drops the new file; the target stays as it was. Nothing once committed.
    void discard();

    // "cannot write PATH: CAUSE" once a write has failed, else "".
    std::string failure() const;

  private:
    static ssize_t write_cookie(void* cookie, const char* data, size_t size);
    bool fail(const std::string& cause, std::string* error);
    void finish_stream();

    std::string path_;      // as the tool was given it, for messages
    std::string target_;    // the file replaced (a link's destination)
    std::string temporary_; // empty: written directly
    std::FILE* stream_ = nullptr;
    std::unique_ptr<char[]> buffer_; // the stream's
    int fd_ = -1;
    int write_errno_ = 0; // the first failed write's cause
    int slot_ = -1;       // where the end signals find the temporary file
    bool replace_mode_ = false;
    mode_t mode_ = 0;
};

// Writes `path` whole or not at all from what `write` puts on the stream: false with
// `error` when `write` fails (its message, or the cause of a failed write) or the file
// cannot be put in place.
bool write_file(const std::string& path,
                const std::function<bool(std::FILE* out, std::string* error)>& write,
                std::string* error);
// The same for bytes at hand.
bool write_file(const std::string& path, std::string_view bytes, std::string* error);

} // namespace tool_output
