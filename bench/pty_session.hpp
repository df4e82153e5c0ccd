// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program run on a pseudo-terminal of its own, as a user's terminal would run it: keys are
// written to it, its output is read (and counted) until it settles, and at its end the kernel's
// account of its CPU time and peak memory is taken.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jot::bench {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct PtyProgram {
    std::vector<std::string> argv;  // argv[0] a path
    std::string directory;          // where it runs
    std::vector<std::string> env;   // NAME=VALUE, the whole environment
    int columns = 80;
    int rows = 24;
};

struct PtyEnd {
    int status = 0;          // as wait4 gives it
    double cpu_seconds = 0;  // user + system
    double user_seconds = 0;
    long max_rss_kb = 0;  // ru_maxrss
    bool killed = false;  // it did not end in time and was killed
};

class PtySession {
  public:
    // Nothing, with the reason, when the pseudo-terminal or the program cannot be started.
    static std::unique_ptr<PtySession> start(const PtyProgram& program, std::string& why_not);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void send(std::string_view bytes);
    // Reads the output until none has come for `quiet`, waiting at most `first` for its first
    // byte and `limit` in all. The bytes read.
    std::size_t settle(milliseconds first, milliseconds quiet, milliseconds limit);
    // Keeps what each settle() reads from now on, for settled_output().
    void keep_output() { keep_output_ = true; }
    // The output the last settle() read, when it is kept.
    const std::string& settled_output() const { return settled_; }

    Clock::time_point started() const { return started_; }
    // When the last byte of output arrived; started() before any.
    Clock::time_point last_output() const { return last_output_; }
    // Whether the program has switched the terminal's cursor keys to application mode.
    bool application_cursor_keys() const { return application_cursor_keys_; }
    // The program's resident-set high-water mark since it was executed (VmHWM), while it runs.
    std::optional<long> peak_rss_kb() const;

    // Waits for the program to end, at most `limit`, then kills it.
    PtyEnd wait(milliseconds limit);

  private:
    PtySession(pid_t pid, int master, Clock::time_point started)
        : pid_(pid), master_(master), started_(started), last_output_(started) {}
    void scan_modes(std::string_view output);

    pid_t pid_;
    int master_;
    Clock::time_point started_;
    Clock::time_point last_output_;
    bool application_cursor_keys_ = false;
    std::string tail_;  // the last bytes read, for a mode switch split between two reads
    bool keep_output_ = false;
    std::string settled_;
    bool ended_ = false;
};

}  // namespace jot::bench
