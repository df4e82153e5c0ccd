// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty_session.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

namespace jot::bench {
namespace {

// Runs a program on a pseudo-terminal and drives it from the master side, so that a benchmark can
// type keys, time the output and take the final resource figures. start() forks and gives the
// child's pid and the master descriptor to a session that owns both. send() writes keys; settle()
// reads what comes back and passes each read to scan_modes(). wait() goes on draining through
// settle() until the child is reaped, then sets ended_, which tells the destructor that no process
// is left to kill.
constexpr std::string_view kCursorKeysApplication = "\x1b[?1h";
constexpr std::string_view kCursorKeysNormal = "\x1b[?1l";
// Either switch is 5 bytes long, so at most 4 of them can lie in an earlier read; 8 covers that.
constexpr std::size_t kTailKept = 8;
constexpr std::size_t kReadChunk = 65536;
constexpr milliseconds kWaitStep{5};
constexpr int kExecFailed = 127;

// Clamped at zero because poll() takes a negative timeout as "wait for ever".
int remaining_ms(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::unique_ptr<PtySession> PtySession::start(const PtyProgram& program, std::string& why_not) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(program.columns);
    size.ws_row = static_cast<unsigned short>(program.rows);
    // Everything the child needs is prepared before the fork: after it, only exec follows.
    std::vector<char*> argv;
    for (const std::string& a : program.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : program.env)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    int master = -1;
    // Taken before the fork, so times measured from started() include the fork and the exec.
    const Clock::time_point started = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        why_not = std::string("forkpty: ") + std::strerror(errno);
        return nullptr;
    }
    // The child leaves through _exit, not exit, so that it neither runs the parent's exit handlers
    // nor flushes its copy of the parent's stdio buffers.
    if (pid == 0) {
        if (chdir(program.directory.c_str()) != 0) _exit(kExecFailed);
        execve(argv[0], argv.data(), env.data());
        _exit(kExecFailed);
    }
    return std::unique_ptr<PtySession>(new PtySession(pid, master, started));
}

PtySession::~PtySession() {
    // Once wait() has reaped the child, its pid may belong to another process, so it must not be
    // signalled again.
    if (!ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
}

void PtySession::send(std::string_view bytes) {
    // A write may take only part of the bytes, so the rest is offered again; on an error other
    // than EINTR the rest is dropped.
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::size_t PtySession::settle(milliseconds first, milliseconds quiet, milliseconds limit) {
    const Clock::time_point give_up = Clock::now() + limit;
    std::array<char, kReadChunk> buffer{};
    std::size_t total = 0;
    settled_.clear();
    // `first` applies until something is read, `quiet` after each read; the time left to `limit`
    // caps both. With all three zero, as wait() calls it, only output that is already there is
    // read.
    int wait_ms = static_cast<int>(first.count());
    for (;;) {
        pollfd fd{master_, POLLIN, 0};
        const int ready = poll(&fd, 1, std::min(wait_ms, remaining_ms(give_up)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (fd.revents & POLLIN) == 0) return total;
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n <= 0) return total;  // the program has ended and closed its terminal
        last_output_ = Clock::now();
        total += static_cast<std::size_t>(n);
        const std::string_view read_now(buffer.data(), static_cast<std::size_t>(n));
        if (keep_output_) settled_ += read_now;
        scan_modes(read_now);
        wait_ms = static_cast<int>(quiet.count());
    }
}

// The later switch wins, and output with neither leaves the flag alone. If one read ends in ESC [
// ? 1 and the next begins with h, the joined string shows the whole switch.
void PtySession::scan_modes(std::string_view output) {
    const std::string seen = tail_ + std::string(output);
    const std::size_t on = seen.rfind(kCursorKeysApplication);
    const std::size_t off = seen.rfind(kCursorKeysNormal);
    if (on != std::string::npos && (off == std::string::npos || on > off))
        application_cursor_keys_ = true;
    else if (off != std::string::npos)
        application_cursor_keys_ = false;
    tail_ = seen.substr(seen.size() > kTailKept ? seen.size() - kTailKept : 0);
}

std::optional<long> PtySession::peak_rss_kb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmHWM:") {
            long kb = 0;
            if (status >> kb) return kb;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

PtyEnd PtySession::wait(milliseconds limit) {
    PtyEnd end;
    const Clock::time_point give_up = Clock::now() + limit;
    rusage usage{};
    for (;;) {
        // The terminal is drained meanwhile: a program blocked on a full terminal never ends.
        settle(milliseconds{0}, milliseconds{0}, milliseconds{0});
        // WNOHANG keeps the loop turning, so draining goes on. Each drain also clears settled_, so
        // kept output must be taken before wait() is called.
        const pid_t done = wait4(pid_, &end.status, WNOHANG, &usage);
        if (done == pid_) break;
        // The signal is sent once; the loop then continues until wait4() returns the killed
        // child's status and usage.
        if (Clock::now() >= give_up && !end.killed) {
            kill(pid_, SIGKILL);
            end.killed = true;
        }
        std::this_thread::sleep_for(kWaitStep);
    }
    ended_ = true;
    end.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    end.user_seconds = static_cast<double>(usage.ru_utime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
    end.max_rss_kb = usage.ru_maxrss;
    return end;
}

}  // namespace jot::bench
