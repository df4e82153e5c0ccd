// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Editing sessions on a fresh machine over a scratch drive: the program started as the entry
// starts it (its own path and the text file's name), its keys from a supply, an observer told
// of every wait. The entry's work of catching machine::NoMoreKeys is done here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/edition.hpp"
#include "harness/invariants.hpp"
#include "harness/scratch_drive.hpp"
#include "harness/session_keys.hpp"
#include "machine/machine.hpp"
#include "shell/help_screen.hpp"
#include "shell/program.hpp"

namespace jot::harness {

struct SessionEnd {
    bool keys_ran_out = false;  // the keys ended the session, not the program
    int status = 0;             // the program's exit status, when it ended by itself
};

class SessionObserver : public WaitObserver {
  public:
    // The program is made and about to run; both live until ended() returns.
    virtual void started(const machine::Machine&, const shell::Program&) {}
    virtual void ended(const SessionEnd&) {}
    void waiting(const WaitPoint&) override {}
};

// One run of the program on the named text file, until the editing ends or the keys run out.
SessionEnd run_session(const ScratchDrive& drive, display::Edition edition, KeySupply& keys,
                       SessionObserver* observer, std::string_view text_path = kTextPath);

// Sessions one after another until the keys run out; each after the first opens the text the one
// before left on the drive. At most `sessions` runs.
void run_sessions(const ScratchDrive& drive, display::Edition edition, KeySupply& keys,
                  SessionObserver* observer, int sessions, std::string_view text_path = kTextPath);

// Checks the invariants at the program's waits: at every wait, or at the first wait after each
// `every` keys and at the last wait of a session the keys ended. The screen is checked at every
// wait but the help screen's.
class CheckingObserver : public SessionObserver {
  public:
    enum class OnViolation { kAbort, kRecord };

    explicit CheckingObserver(OnViolation on_violation, long every = 1)
        : on_violation_(on_violation), every_(every) {}

    void started(const machine::Machine& machine, const shell::Program& program) override;
    void waiting(const WaitPoint& at) override;
    void delivered(machine::Key key) override;
    void ended(const SessionEnd& end) override;

    // The first violation seen, with the number of keys before it.
    const std::optional<std::string>& violation() const { return violation_; }
    long checks() const { return checks_; }

  private:
    struct Wait {
        WaitPoint at;
        bool help_screen = false;
    };

    void check(const Wait& wait);
    void report(const std::string& what, const WaitPoint& at);

    OnViolation on_violation_;
    long every_;
    InvariantChecker checker_;
    const machine::Machine* machine_ = nullptr;
    const shell::Program* program_ = nullptr;
    // The key read at the last wait (those a flush takes after it are not), and the page of the
    // help screen that wait showed, if it was the help screen's.
    std::optional<machine::Key> read_key_;
    bool key_awaited_ = false;
    bool last_wait_main_loop_ = false;
    std::optional<shell::HelpPage> help_page_;
    long next_check_ = 0;
    std::optional<Wait> unchecked_;  // the last wait, when it was not checked
    std::optional<std::string> violation_;
    long checks_ = 0;
};

}  // namespace jot::harness
