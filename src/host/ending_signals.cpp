// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/ending_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace jot::host {
namespace {

constexpr auto kEndingSignals = std::to_array<int>({SIGHUP, SIGINT, SIGTERM});
static_assert(kEndingSignals.size() == 3);

volatile std::sig_atomic_t first_signal = 0;
// The actions in force before watch_ending_signals(), given back by stop_watching_signals().
std::array<struct sigaction, kEndingSignals.size()> previous{};
bool watching = false;
// SDL's own SIGTERM handler, if it has one.
void (*sdl_quit_handler)(int) = nullptr;
// A pipe the handler writes to, so that a wait in poll() wakes however late the signal comes.
std::array<int, 2> wake_pipe = {-1, -1};

void on_ending_signal(int signal_number) {
    const int saved_errno = errno;
    if (first_signal == 0) first_signal = signal_number;
    if (wake_pipe[1] >= 0) {
        const char byte = 0;
        // A full pipe already wakes the wait.
        static_cast<void>(write(wake_pipe[1], &byte, 1));
    }
    errno = saved_errno;
    // Makes SDL's wait, wherever it blocks, end with SDL_QUIT.
    if (sdl_quit_handler != nullptr) sdl_quit_handler(SIGTERM);
}

}  // namespace

void watch_ending_signals() {
    if (watching) return;
    if (wake_pipe[0] < 0 && pipe2(wake_pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0)
        wake_pipe = {-1, -1};
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        sigaction(kEndingSignals[i], nullptr, &previous[i]);
    const struct sigaction& sdl_term = previous[kEndingSignals.size() - 1];
    const bool has_handler = (sdl_term.sa_flags & SA_SIGINFO) == 0 &&
                             sdl_term.sa_handler != SIG_DFL && sdl_term.sa_handler != SIG_IGN;
    sdl_quit_handler = has_handler ? sdl_term.sa_handler : nullptr;
    struct sigaction ours {};
    ours.sa_handler = &on_ending_signal;
    sigemptyset(&ours.sa_mask);
    // No SA_RESTART: the signal must end a wait in poll() too.
    ours.sa_flags = 0;
    for (int s : kEndingSignals)
        sigaction(s, &ours, nullptr);
    watching = true;
}

void stop_watching_signals() {
    if (!watching) return;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        sigaction(kEndingSignals[i], &previous[i], nullptr);
    watching = false;
}

int ending_signal_descriptor() {
    return watching ? wake_pipe[0] : -1;
}

std::optional<int> ending_signal_seen() {
    if (first_signal == 0) return std::nullopt;
    return static_cast<int>(first_signal);
}

}  // namespace jot::host
