// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/jot_process.hpp"

#include "support/file_bytes.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace jot::test {
namespace {

// Runs a program in a forked child and collects what it leaves. Output goes to temporary files,
// made at once so their names stay reserved, and read and removed when the child has been waited
// for. start_process forks and exec_child prepares the child, doing what needs root before the
// user changes; the finishing calls wait in their different ways and share collect, which sets the
// pid to -1 so that a second call does nothing. A session adds the headless arguments and files
// for screen and BIOS log.
std::string temp_name(const char* what) {
    std::string pattern = std::string("/tmp/jot-") + what + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
}

// Monotonic, so that setting the host's clock moves no deadline.
long long now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Closes every descriptor above 2 but the ones kept.
void close_descriptors_but(std::vector<int> kept) {
    // Sorted, so that one pass can close the gaps between the kept ones: {7, 5} closes 3 to 4,
    // then 6, then everything from 8 up.
    std::sort(kept.begin(), kept.end());
    unsigned int from = 3;
    for (const int fd : kept) {
        // Without this, a kept 1 would set from back to 2 and standard error would be closed.
        if (fd < static_cast<int>(from)) continue;
        if (fd > static_cast<int>(from)) close_range(from, static_cast<unsigned int>(fd) - 1, 0);
        from = static_cast<unsigned int>(fd) + 1;
    }
    close_range(from, ~0U, 0);
}

// Blocks until the gate's write end is closed by the parent (end of file on the read end).
void wait_at_gate(const StartGate& gate) {
    // The child's own copy of the write end must go first: while it is open, the read below never
    // meets the end of file.
    close(gate.write_end());
    char byte = 0;
    while (read(gate.read_end(), &byte, 1) < 0 && errno == EINTR) {
    }
    close(gate.read_end());
}

[[noreturn]] void exec_child(const std::string& path, const std::vector<std::string>& args,
                             const std::string& cwd, const ProcessOptions& options,
                             const std::string& out_file, const std::string& err_file) {
    if (options.gate != nullptr) wait_at_gate(*options.gate);
    // The output files are the test's; they are opened before the user changes.
    const int out = open(out_file.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(err_file.c_str(), O_WRONLY | O_TRUNC);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The C locale unless the test names another: a new text's encoding follows the locale.
    for (const char* variable : {"LC_ALL", "LC_CTYPE"})
        unsetenv(variable);
    setenv("LANG", "C", 1);
    // Applied after the defaults above, so a LANG or LC_ALL that the test names wins.
    for (const auto& [name, value] : options.environment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    if (!options.bind_mounts.empty()) {
        // A set-up step that fails ends the child before the program runs, and the parent sees it
        // as the run's status: 124 for the mounts or the size limit, 125 for the user, 126 for the
        // directory, 127 for the exec.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(124);
        for (const auto& [from, onto] : options.bind_mounts) {
            if (mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(124);
        }
    }
    if (options.file_size_limit) {
        const rlimit limit{*options.file_size_limit, *options.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
    }
    if (options.user) {
        const gid_t gid = options.user->gid;
        // Groups first and uid last: once setuid has given up root, the process may no longer
        // change its groups.
        if (setgroups(1, &gid) != 0 || setgid(gid) != 0 || setuid(options.user->uid) != 0)
            _exit(125);
    }
    // As the user the program runs as, so that a directory it may not enter stops it here.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // Comes after the dup2 calls, so the descriptors opened for the output files can go too; 1 and
    // 2 still lead there.
    if (options.only_descriptors) close_descriptors_but(*options.only_descriptors);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The search uses the child's PATH, with any change the options made to it.
    if (options.from_path) {
        execvp(path.c_str(), argv.data());
    } else {
        execv(path.c_str(), argv.data());
    }
    _exit(127);
}

// Waits for the child until the deadline; false when it is still running then.
bool wait_until(pid_t pid, long long deadline_ns, int& wstatus) {
    // A pidfd turns readable when the child ends, so poll wakes at once. Where none can be had,
    // the loop looks every 5 ms instead.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        // The child is asked before the clock, so one that has already ended is collected even
        // past the deadline.
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        const long long left_ns = deadline_ns - now_ns();
        if (left_ns <= 0) {
            if (pidfd >= 0) close(pidfd);
            return false;
        }
        if (pidfd >= 0) {
            pollfd ready{pidfd, POLLIN, 0};
            // One is added so that a rest below a millisecond does not give a zero timeout and a
            // busy loop: 2,500,000 ns gives 3 ms.
            poll(&ready, 1, static_cast<int>(std::min<long long>(left_ns / 1'000'000 + 1, 1000)));
        } else {
            const timespec pause{0, 5'000'000};
            nanosleep(&pause, nullptr);
        }
    }
    if (pidfd >= 0) close(pidfd);
    return true;
}

// The result of a child that has ended with wstatus, its output files read and removed.
ProcessResult collect(RunningProcess& running, int wstatus) {
    ProcessResult result;
    running.pid = -1;
    // A child killed by SIGKILL (9) gives status 137 and signal 9; an exit with 3 gives 3 and 0.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    result.out = read_file(running.out_file, IfUnreadable::kEmpty);
    result.err = read_file(running.err_file, IfUnreadable::kEmpty);
    unlink(running.out_file.c_str());
    unlink(running.err_file.c_str());
    return result;
}

}  // namespace

bool in_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

StartGate::StartGate() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
        read_end_ = ends[0];
        write_end_ = ends[1];
    }
    // Only the children waiting at the gate use it: no program inherits either end.
    EXPECT_GE(read_end_, 0) << "cannot make the start gate";
}

StartGate::~StartGate() {
    // Children still waiting at the gate are let go when a test leaves early.
    open();
    if (read_end_ >= 0) close(read_end_);
}

void StartGate::open() {
    if (write_end_ >= 0) close(write_end_);
    // Keeps a second call, such as the destructor's, from closing a number that may by then belong
    // to another file.
    write_end_ = -1;
}

RunningProcess start_process(const std::string& executable, const std::vector<std::string>& args,
                             const std::string& cwd, const ProcessOptions& options) {
    RunningProcess running;
    const std::string path = options.from_path || executable.starts_with('/')
                                 ? executable
                                 : std::string(JOT_BINARY_DIR) + "/" + executable;
    running.out_file = temp_name("out");
    running.err_file = temp_name("err");
    running.hang_guard_seconds = options.hang_guard_seconds;
    // Taken before the fork, so time spent at a start gate counts against the hang guard.
    running.started_ns = now_ns();
    running.pid = fork();
    if (running.pid == 0) exec_child(path, args, cwd, options, running.out_file, running.err_file);
    EXPECT_GT(running.pid, 0) << "cannot fork for " << executable;
    return running;
}

ProcessResult finish_process(RunningProcess& running) {
    if (running.pid <= 0) return {};
    int wstatus = 0;
    // Counted from the start, not from this call: a run started 100 s ago under a guard of 120 s
    // has 20 s left.
    const long long deadline =
        running.started_ns + static_cast<long long>(running.hang_guard_seconds) * 1'000'000'000LL;
    if (wait_until(running.pid, deadline, wstatus)) return collect(running, wstatus);
    const int seconds = running.hang_guard_seconds;
    ProcessResult result = end_process(running);
    result.hung = true;
    ADD_FAILURE() << "the program hung: killed after " << seconds << " s";
    return result;
}

std::optional<ProcessResult> finish_process_within(RunningProcess& running,
                                                   std::chrono::milliseconds limit) {
    if (running.pid <= 0) return std::nullopt;
    int wstatus = 0;
    // Counted from this call, and running out kills nothing: the pid and files stay for a later
    // wait.
    const long long deadline =
        now_ns() + std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count();
    if (!wait_until(running.pid, deadline, wstatus)) return std::nullopt;
    return collect(running, wstatus);
}

ProcessResult end_process(RunningProcess& running) {
    // Needed before kill, which takes -1 as every process it may signal.
    if (running.pid <= 0) return {};
    kill(running.pid, SIGKILL);
    int wstatus = 0;
    waitpid(running.pid, &wstatus, 0);
    return collect(running, wstatus);
}

std::string err_so_far(const RunningProcess& running) {
    return read_file(running.err_file, IfUnreadable::kEmpty);
}

ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const std::string& cwd, const ProcessOptions& options) {
    RunningProcess running = start_process(executable, args, cwd, options);
    return finish_process(running);
}

RunningSession start_session(const Session& session, const std::string& cwd,
                             const ProcessOptions& options) {
    RunningSession running;
    running.screen_file = temp_name("screen");
    running.bios_file = temp_name("bios");
    // The program writes these itself, as whichever user it runs as.
    if (options.user) {
        for (const std::string& file : {running.screen_file, running.bios_file})
            EXPECT_EQ(chown(file.c_str(), options.user->uid, options.user->gid), 0) << file;
    }
    std::vector<std::string> args{"--frontend=headless", "--keys=" + session.keys,
                                  "--screen-text=" + running.screen_file,
                                  "--bios-log=" + running.bios_file};
    if (!session.data_dir.empty()) args.push_back("--data=" + session.data_dir);
    args.insert(args.end(), session.options.begin(), session.options.end());
    args.push_back("--");
    args.insert(args.end(), session.program_args.begin(), session.program_args.end());
    running.process = start_process(session.executable, args, cwd, options);
    return running;
}

SessionResult finish_session(RunningSession& running) {
    SessionResult result;
    // Fills the base part only; the files are read afterwards, when the child can write no more.
    static_cast<ProcessResult&>(result) = finish_process(running.process);
    result.screen_text = read_file(running.screen_file, IfUnreadable::kEmpty);
    result.bios_log = read_file(running.bios_file, IfUnreadable::kEmpty);
    unlink(running.screen_file.c_str());
    unlink(running.bios_file.c_str());
    return result;
}

SessionResult run_session(const Session& session, const std::string& cwd,
                          const ProcessOptions& options) {
    RunningSession running = start_session(session, cwd, options);
    return finish_session(running);
}

std::string screen_row(const std::string& screen_text, int r) {
    std::istringstream in(screen_text);
    std::string line;
    // Rows count from 0, so r = 2 reads three lines; a text with fewer falls through to the empty
    // string.
    for (int i = 0; i <= r && std::getline(in, line); ++i) {
        if (i == r) return line;
    }
    return "";
}

}  // namespace jot::test
