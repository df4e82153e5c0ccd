// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/terminal_session.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "support/file_bytes.hpp"

namespace jot::test {
namespace {

// Runs a program in a forked child whose input and output are a pseudo-terminal, while the test
// holds the master end in master_. type() writes to that end, and wait_until() drains it into
// shown_ while it polls a condition; finish() is the same loop with the child's exit as the
// condition. Standard error goes to a temporary file, so finish() can give it apart from the
// screen output. A pid_ above zero means a child not yet reaped, and finish() and the destructor
// both go by it.
constexpr unsigned short kRows = 24;
constexpr unsigned short kColumns = 80;
constexpr int kPollMs = 20;

// Monotonic, so that setting the system clock cannot move a deadline; 2 s and 500,000,000 ns give
// 2500.
long long now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

TerminalSession::TerminalSession(
    const std::string& executable, const std::vector<std::string>& args, const std::string& cwd,
    const std::vector<std::pair<std::string, std::string>>& environment) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        ADD_FAILURE() << "cannot make a pseudo-terminal";
        return;
    }
    const std::string slave = ptsname(master_);
    const winsize size{kRows, kColumns, 0, 0};
    // Set before the fork, so that the program finds 80 by 24 at its first query.
    ioctl(master_, TIOCSWINSZ, &size);
    std::string err_pattern = "/tmp/jot-terminal-err-XXXXXX";
    const int err = mkstemp(err_pattern.data());
    if (err >= 0) close(err);
    err_file_ = err_pattern;
    const std::string path =
        executable.starts_with('/') ? executable : std::string(JOT_BINARY_DIR) + "/" + executable;
    pid_ = fork();
    if (pid_ == 0) {
        // A session of its own with the pseudo-terminal as its controlling terminal, as a
        // login shell's child has.
        setsid();
        const int tty = open(slave.c_str(), O_RDWR);
        if (tty < 0) _exit(126);
        // Needs the setsid() above: only a session leader without a controlling terminal can take
        // one.
        ioctl(tty, TIOCSCTTY, 0);
        const int err_fd = open(err_file_.c_str(), O_WRONLY | O_TRUNC);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(err_fd, 2);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TERM", "xterm", 1);
        // After the defaults, so that a test can override the locale or TERM.
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        // The terminal takes a UTF-8 locale; the texts stay Shift-JIS, as under the C locale of
        // the headless runs.
        std::vector<std::string> all{path, "--frontend=terminal", "--encoding=sjis"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers go into the strings of all, which must not change from here to execv.
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails; _exit keeps the child from running the test program's
        // exit handlers.
        _exit(127);
    }
    EXPECT_GT(pid_, 0) << "cannot fork for " << executable;
}

TerminalSession::~TerminalSession() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (!err_file_.empty()) unlink(err_file_.c_str());
}

void TerminalSession::type(std::string_view bytes) {
    while (!bytes.empty()) {
        // May take only part of the bytes; the loop sends the rest.
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ADD_FAILURE() << "cannot type into the terminal";
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TerminalSession::read_shown(int wait_ms) {
    pollfd ready{master_, POLLIN, 0};
    const int polled = poll(&ready, 1, wait_ms);
    // After a hang-up poll() returns at once, so without the pause wait_until() would spin.
    if (polled > 0 && (ready.revents & POLLIN) == 0) {
        // The program has gone (the terminal hung up): nothing more comes, so wait here.
        const timespec pause{0, wait_ms * 1'000'000L};
        nanosleep(&pause, nullptr);
    }
    if (polled <= 0 || (ready.revents & POLLIN) == 0) return;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) shown_.append(buffer, static_cast<std::size_t>(n));
}

bool TerminalSession::wait_until(const std::function<bool()>& done, int hang_guard_seconds) {
    const long long deadline = now_ms() + hang_guard_seconds * 1000LL;
    // The condition comes before the clock, so one that already holds succeeds even with a guard
    // of 0.
    while (!done()) {
        if (now_ms() > deadline) return false;
        read_shown(kPollMs);
    }
    return true;
}

ProcessResult TerminalSession::finish(int hang_guard_seconds) {
    ProcessResult result;
    if (pid_ <= 0) return result;
    int wstatus = 0;
    const bool ended =
        wait_until([&] { return waitpid(pid_, &wstatus, WNOHANG) == pid_; }, hang_guard_seconds);
    if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &wstatus, 0);
        result.hung = true;
        ADD_FAILURE() << "the program hung: killed after " << hang_guard_seconds << " s";
    }
    // Reaped: the destructor must not signal this number, which the system may give to another
    // process.
    pid_ = -1;
    // A death by signal reads as in a shell: SIGKILL, 9, gives 137.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.out = shown_;
    result.err = read_file(err_file_, IfUnreadable::kEmpty);
    return result;
}

}  // namespace jot::test
