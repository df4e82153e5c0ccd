// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the real jot or jotram executables for end-to-end tests: headless, with a key script,
// in a working directory of the test's own, collecting standard output, exit status and the
// screen text. A run can be started and waited for apart (several editors at once), with
// further environment, as another user, and behind a start gate; every run has a hang guard
// that kills a child that never ends and reports it as a failure.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jot::test {

// The exit statuses a run ends with apart from the program's own, and what standard error says
// of a text kept at a hang-up.
inline constexpr int kMachineError = 2;  // also a command line the machine cannot use
inline constexpr int kKeysRanOut = 3;
inline constexpr int kTextUnfit = 4;           // a text file the program cannot be given
inline constexpr int kNameWithoutDosForm = 5;  // a host name no DOS name can carry
inline constexpr int kHungUp = 129;            // 128 + SIGHUP
inline const std::string kKeptIn = "jot: the modified text was not saved; it was kept in ";

struct ProcessResult {
    int status = -1;    // the exit status, or 128 + the signal that ended the child
    int signal = 0;     // the signal that ended the child; 0 when it exited
    std::string out;    // standard output: the program's console messages
    std::string err;    // standard error: the machine's own messages
    bool hung = false;  // killed by the hang guard
};

// Whether a program of that name is in one of PATH's directories.
bool in_path(const std::string& program);

// Holds children that have been forked until open() lets them all go on to run the program at
// once; without it, the first would be well on its way before the last was forked.
class StartGate {
  public:
    StartGate();
    ~StartGate();
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;

    void open();
    int read_end() const { return read_end_; }
    int write_end() const { return write_end_; }

  private:
    int read_end_ = -1;
    int write_end_ = -1;
};

struct RunAs {
    uid_t uid = 0;
    gid_t gid = 0;
};

struct ProcessOptions {
    // Set in the child before the program starts; no value unsets the variable. The locale is
    // C (LANG=C, no LC_ALL or LC_CTYPE) unless these name another.
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;
    Environment environment;
    std::optional<RunAs> user;     // the program runs as this user (the tests run as root)
    int hang_guard_seconds = 120;  // generous: only a child that never ends meets it
    const StartGate* gate = nullptr;
    // The child's limit on the size of the files it writes (ulimit -f), in bytes.
    std::optional<unsigned long> file_size_limit;
    // Mounted in the child's own private mount namespace (as root) before the user changes:
    // each file or directory (first) bound onto another (second), as a container binds them.
    std::vector<std::pair<std::string, std::string>> bind_mounts;
    // The executable is a program looked up in PATH (Xvfb, xdotool), not one of the build.
    bool from_path = false;
    // When given, the child keeps none of the test's descriptors above 2 but these: a pipe or
    // an X connection the test holds must not stay open in a server it starts.
    std::optional<std::vector<int>> only_descriptors;
};

// A child that has been started and not yet waited for.
struct RunningProcess {
    pid_t pid = -1;
    std::string out_file;
    std::string err_file;
    int hang_guard_seconds = 0;
    long long started_ns = 0;
};

RunningProcess start_process(const std::string& executable, const std::vector<std::string>& args,
                             const std::string& cwd, const ProcessOptions& options = {});
// Waits for the child (killing it when the hang guard runs out) and collects its output.
ProcessResult finish_process(RunningProcess& running);
// Waits up to the limit for the child to end by itself: what finish_process gives then, or
// nothing while it still runs (the child goes on, and may be waited for again).
std::optional<ProcessResult> finish_process_within(RunningProcess& running,
                                                   std::chrono::milliseconds limit);
// Ends the child at once (SIGKILL) when it still runs, and collects its output.
ProcessResult end_process(RunningProcess& running);
// What the child has written to standard error so far.
std::string err_so_far(const RunningProcess& running);

// Runs build/<executable>, or the executable at an absolute path (or in PATH, as the options
// say), with the arguments in the directory cwd.
ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const std::string& cwd, const ProcessOptions& options = {});

struct Session {
    std::string executable = "jot";    // as for run_process
    std::string data_dir;              // drive C:; see c_drive.hpp
    std::string keys;                  // the key script
    std::vector<std::string> options;  // further machine options
    std::vector<std::string> program_args;
};

struct SessionResult : ProcessResult {
    std::string screen_text;  // as --screen-text writes it
    std::string bios_log;
};

struct RunningSession {
    RunningProcess process;
    std::string screen_file;
    std::string bios_file;
};

RunningSession start_session(const Session& session, const std::string& cwd,
                             const ProcessOptions& options = {});
SessionResult finish_session(RunningSession& running);

// A headless run in cwd with the build's data as drive C:, asking for the screen text and the
// BIOS log.
SessionResult run_session(const Session& session, const std::string& cwd,
                          const ProcessOptions& options = {});

// The screen text's row r (0 to 11), or "" when the row is blank.
std::string screen_row(const std::string& screen_text, int r);

}  // namespace jot::test
