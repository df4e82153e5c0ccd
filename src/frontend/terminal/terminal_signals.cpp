// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace jot::frontend {
namespace {

// Signals that end the keys: the text is rescued and the program ends.
constexpr auto kEndingSignals = std::to_array<int>({SIGHUP, SIGTERM, SIGINT});
static_assert(kEndingSignals.size() == 3);
// Signals of a crash: the terminal is restored, then the signal does what it would have done.
constexpr auto kCrashSignals = std::to_array<int>({SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL});
static_assert(kCrashSignals.size() == 5);
// One slot for each take_over() of an install: 3 ending signals, 5 crash signals and SIGWINCH make
// 9. A further signal needs a further slot, since take_over() does not check the bound.
constexpr std::size_t kHandledSignals = kEndingSignals.size() + kCrashSignals.size() + 1;

// Everything here is read by signal handlers, so it is plain static data.
int g_wake_write = -1;
// Filled in ahead by arm_crash_restore(), so that the crash handler needs no allocation and no
// object that may be gone by then.
struct CrashRestore {
    int in_fd = -1;
    int out_fd = -1;
    termios modes{};
    std::array<char, 256> bytes{};
    std::size_t length = 0;
};
CrashRestore g_crash;
volatile std::sig_atomic_t g_crash_armed = 0;

struct SavedAction {
    int signal = 0;
    struct sigaction action {};
};
std::array<SavedAction, kHandledSignals> g_saved{};
// Entries below this count hold actions to put back.
std::size_t g_saved_count = 0;

// Sends the signal's number through the pipe as one byte. The write end does not block, so when
// the pipe is full the byte is dropped and the handler still returns. errno is kept, because the
// interrupted code may be about to read it.
extern "C" void note_signal(int signal) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (g_wake_write >= 0) {
        [[maybe_unused]] const ssize_t written = write(g_wake_write, &byte, 1);
    }
    errno = saved_errno;
}

extern "C" void restore_and_die(int signal) {
    if (g_crash_armed) {
        std::size_t done = 0;
        while (done < g_crash.length) {
            const ssize_t n =
                write(g_crash.out_fd, g_crash.bytes.data() + done, g_crash.length - done);
            // A failed write ends only the output; the modes are still set back below.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        tcsetattr(g_crash.in_fd, TCSANOW, &g_crash.modes);
    }
    // SA_RESETHAND has put the default action back, and SA_NODEFER lets it act at once.
    raise(signal);
}

bool take_over(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    SavedAction& saved = g_saved[g_saved_count];
    // The old action lands in the slot at once, but the slot counts only on success, so the
    // destructor never puts back a signal that was not taken over.
    if (sigaction(signal, &action, &saved.action) != 0) return false;
    saved.signal = signal;
    ++g_saved_count;
    return true;
}

// Adds to the flags already set. Non-blocking matters at both ends: take() reads until nothing is
// left, and note_signal() must not hang.
bool set_flags(int fd) {
    const int fl = fcntl(fd, F_GETFL);
    const int fd_flags = fcntl(fd, F_GETFD);
    return fl >= 0 && fd_flags >= 0 && fcntl(fd, F_SETFL, fl | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, fd_flags | FD_CLOEXEC) == 0;
}

}  // namespace

std::unique_ptr<TerminalSignals> TerminalSignals::install(std::string& why_not) {
    std::array<int, 2> fds{};
    if (pipe(fds.data()) != 0) {
        why_not = std::string("cannot make the signal pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (!set_flags(fds[0]) || !set_flags(fds[1])) {
        // The reason is built before the closes, which could change errno.
        why_not = std::string("cannot set up the signal pipe: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    // From here the object owns both ends, and a failure below cleans up through its destructor.
    std::unique_ptr<TerminalSignals> signals(new TerminalSignals(fds[0], fds[1]));
    // Set before the first handler goes in, so that an early signal already finds the pipe.
    g_wake_write = fds[1];
    g_saved_count = 0;
    // Once one take_over() fails, the rest are skipped, which leaves errno as the failing call set
    // it.
    bool ok = true;
    for (const int s : kEndingSignals)
        ok = ok && take_over(s, note_signal, SA_RESTART);
    ok = ok && take_over(SIGWINCH, note_signal, SA_RESTART);
    for (const int s : kCrashSignals)
        ok = ok && take_over(s, restore_and_die, static_cast<int>(SA_RESETHAND | SA_NODEFER));
    if (!ok) {
        why_not = std::string("cannot install the signal handlers: ") + std::strerror(errno);
        return nullptr;  // the destructor puts back those that were installed
    }
    return signals;
}

TerminalSignals::~TerminalSignals() {
    // The old handlers return before the pipe closes, so that note_signal() cannot write to a
    // closed descriptor.
    for (std::size_t i = g_saved_count; i > 0; --i)
        sigaction(g_saved[i - 1].signal, &g_saved[i - 1].action, nullptr);
    g_saved_count = 0;
    g_wake_write = -1;
    close(wake_read_);
    close(wake_write_);
}

TerminalSignals::Arrived TerminalSignals::take() {
    Arrived arrived;
    std::array<unsigned char, 64> bytes{};
    for (;;) {
        const ssize_t n = read(wake_read_, bytes.data(), bytes.size());
        // An empty pipe gives -1 here, not a wait. With 70 bytes waiting, the reads give 64, then
        // 6, then -1.
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            const int s = bytes[static_cast<std::size_t>(i)];
            if (s == SIGWINCH) {
                arrived.resized = true;
            } else if (!arrived.ending) {
                arrived.ending = s;
            }
        }
    }
    return arrived;
}

void TerminalSignals::arm_crash_restore(int in_fd, int out_fd, const termios& modes,
                                        std::string_view bytes) {
    // The flag stays down while the fields change, as restore_and_die() reads them only when it is
    // up.
    g_crash_armed = 0;
    g_crash.in_fd = in_fd;
    g_crash.out_fd = out_fd;
    g_crash.modes = modes;
    g_crash.length = std::min(bytes.size(), g_crash.bytes.size());
    std::memcpy(g_crash.bytes.data(), bytes.data(), g_crash.length);
    g_crash_armed = 1;
}

void TerminalSignals::disarm_crash_restore() {
    g_crash_armed = 0;
}

}  // namespace jot::frontend
