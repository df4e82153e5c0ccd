// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signals the terminal front end takes over while it owns the terminal. A hang-up, a
// terminate or an interrupt ends the keys, and a window change redraws the screen. Their
// handlers only write to a pipe. So a blocking wait wakes up, and a signal that arrives while
// the program is busy is noticed at its next wait. A crash puts the terminal back before the
// process dies of it.

#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace jot::frontend {

class TerminalSignals {
  public:
    // Installs the handlers. Gives nothing, with the reason, when the pipe cannot be made. Only
    // one may be installed at a time, because the handlers are the process's.
    static std::unique_ptr<TerminalSignals> install(std::string& why_not);
    ~TerminalSignals();  // the handlers found at install() come back
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // Readable once a signal has arrived; wait on it together with the terminal.
    int wake_fd() const { return wake_read_; }

    struct Arrived {
        std::optional<int> ending;  // the first ending signal
        bool resized = false;
    };
    // The signals that arrived since the last call.
    Arrived take();

    // Sets what a crash writes to the terminal before it puts the modes back. Bytes beyond the
    // room kept for them are cut; the modes are still restored.
    static void arm_crash_restore(int in_fd, int out_fd, const termios& modes,
                                  std::string_view bytes);
    static void disarm_crash_restore();

  private:
    TerminalSignals(int wake_read, int wake_write)
        : wake_read_(wake_read), wake_write_(wake_write) {}

    int wake_read_;
    int wake_write_;
};

}  // namespace jot::frontend
