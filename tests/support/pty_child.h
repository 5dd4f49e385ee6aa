// A program run in a pseudo-terminal for a test, which plays the terminal: it reads
// everything the program writes, types, resizes, signals and hangs up, and reaps the
// program with its exit status. Every wait ends on a condition or at a deadline in
// time, never after a count of polls: a sanitizer build on a busy machine is slow.
#pragma once
#include <sys/types.h>
#include <sys/wait.h> // the wait statuses it gives
#include <termios.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pty_child {

using Ms = std::chrono::milliseconds;

// How long a test waits for what it expects: far longer than anything takes on a
// loaded machine, and a passing test never waits it out.
constexpr Ms kPatience{30000};

struct Options {
    std::vector<std::string> argv; // the program (run by exactly this path) and its arguments
    std::string dir;               // its working folder; empty: the test's own
    int rows = 50, cols = 80;
    int cell_width = 0, cell_height = 0;    // a cell's pixels, as the terminal's size reports them
    std::map<std::string, std::string> env; // set for it, over the test's environment
    std::vector<std::string> unset_env;     // taken out of its environment
    // As a shell with job control runs it: a session leader owns the terminal and the
    // program runs in a process group of its own in the foreground, so that stop
    // signals really stop it. Otherwise the program leads the session itself.
    bool job_control = false;
    bool controlling = true;  // the pty is the program's controlling terminal
    bool stdin_null = false;  // standard input from /dev/null instead of the terminal
    bool stdout_pipe = false; // standard output into a pipe instead of the terminal
};

// Checks `done` every few milliseconds until it holds or `timeout` passed; returns
// `done()`. For what the test sees outside the terminal (a process's state, a file).
bool eventually(const std::function<bool()>& done, Ms timeout = kPatience);

class Child {
  public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts the program; false when the terminal or the process could not be made.
    // A program that cannot be run ends with status 127.
    bool start(const Options& options);

    // Reads the output until `done` holds, or the program has ended and its output is
    // all read, or `timeout` passed. Returns `done()`.
    bool wait_for(const std::function<bool()>& done, Ms timeout = kPatience);
    // Reads until the output holds `text` at or after `from`.
    bool read_until(const std::string& text, size_t from = 0, Ms timeout = kPatience);
    // Reads for `time`, whatever comes.
    void drain(Ms time);

    // Types `bytes`, reading the output meanwhile so that neither side blocks; false
    // when the program took none of it for `timeout`, or the terminal is gone.
    bool type(const std::string& bytes, Ms timeout = kPatience);
    // Once the output holds `query`, types `reply` (once).
    void answer_once(const std::string& query, const std::string& reply);

    void signal(int sig) const;
    void resize(int rows, int cols) const;
    // Closes the terminal's side: the program's terminal is hung up.
    void hang_up();

    // Waits for the program to end, reading its output; then reads what it left in
    // the terminal. False when it still ran at the deadline; `status` is its wait
    // status (with job control: the leader ends as the program did).
    bool wait_end(int* status, Ms timeout = kPatience);
    // wait_end, and a program still running then is killed: its wait status, or -1
    // when it had to be killed.
    int finish(Ms timeout = kPatience);

    // The program is stopped (state T).
    bool stopped() const;
    // The program (or its session leader) has ended; it is not reaped and nothing is
    // read, so a test can look at a program whose terminal no longer reads.
    bool ended() const;
    // CPU time the program has used so far, in clock ticks.
    long cpu_ticks() const;
    // The terminal's modes are those it had before the program started.
    bool termios_unchanged() const;
    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }
    const std::string& piped() const { return piped_; }

  private:
    void read_some(Ms timeout);
    void take(int fd, std::string& into, bool& open);
    void answer_queries();

    pid_t waited_ = -1; // the process reaped: the program, or its session leader
    pid_t pid_ = -1;    // the program
    int master_ = -1, pipe_ = -1;
    bool master_open_ = false, pipe_open_ = false;
    termios before_{};
    std::string output_, piped_;
    struct Answer {
        std::string query, reply;
        bool sent = false;
    };
    std::vector<Answer> answers_;
};

} // namespace pty_child
