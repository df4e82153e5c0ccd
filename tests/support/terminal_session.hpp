// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real jot with its terminal front end on a pseudo-terminal of the test's own: the test
// types each key when it chooses, and between two keys the editor waits for the next, so that
// another editor can do something at exactly that point. What the program shows is read and
// kept (it would stall on a full terminal otherwise), not interpreted.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/jot_process.hpp"

namespace jot::test {

class TerminalSession {
  public:
    // Starts build/<executable> (or the executable at an absolute path) --frontend=terminal
    // with the arguments in cwd, on an 80 by 24 terminal in a UTF-8 locale, with the further
    // environment set.
    TerminalSession(const std::string& executable, const std::vector<std::string>& args,
                    const std::string& cwd,
                    const std::vector<std::pair<std::string, std::string>>& environment = {});
    ~TerminalSession();  // a program still running is killed
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool started() const { return pid_ > 0; }
    // Types the bytes as a terminal sends them ("\r" for Enter, "\x1bOR" for F3).
    void type(std::string_view bytes);
    // Reads what the program shows until done() holds; false when the hang guard runs out
    // first.
    bool wait_until(const std::function<bool()>& done, int hang_guard_seconds = 60);
    // Waits for the program to end; out is all it showed, err its standard error.
    ProcessResult finish(int hang_guard_seconds = 60);

  private:
    void read_shown(int wait_ms);

    int master_ = -1;
    pid_t pid_ = -1;
    std::string err_file_;
    std::string shown_;
};

}  // namespace jot::test
