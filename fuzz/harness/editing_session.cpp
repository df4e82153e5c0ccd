// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/editing_session.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "machine/dos/console.hpp"
#include "shared/discard_console.hpp"

namespace jot::harness {
namespace {

// Runs the editor on a fresh machine over a scratch drive and checks its state while it waits for
// a key. A session wires the key source, console and observer together, and running out of keys
// becomes an ordinary result instead of an exception. The checking observer relies on waits and
// delivered keys alternating: from the last wait and the key read there it works out whether the
// help screen is showing, and it keeps a skipped wait so that it can still be checked at the end.
constexpr machine::Key kF1{0x00, 0x3B};

}  // namespace

SessionEnd run_session(const ScratchDrive& drive, display::Edition edition, KeySupply& keys,
                       SessionObserver* observer, std::string_view text_path) {
    // Start-up and fatal messages are not the sessions' business; the console still records them.
    static shared::DiscardConsole quiet;
    machine::Machine machine;
    drive.attach(machine);
    machine.console().attach(&quiet);
    // Made before the program and so destroyed after it: the key source outlives the code that
    // reads from it.
    SessionKeys source(machine.bios(), keys, observer);
    machine.keyboard().attach(&source);
    shell::Program program(machine, edition);
    if (observer != nullptr) observer->started(machine, program);
    const std::array<std::string, 2> args = {std::string(kOwnPath), std::string(text_path)};
    SessionEnd end;
    try {
        end.status = program.run(args);
    } catch (const machine::NoMoreKeys&) {
        // status keeps its 0 here, so a caller has to look at keys_ran_out before reading it as an
        // exit status.
        end.keys_ran_out = true;
    }
    // Must come before the return: a last check may still read the machine and the program, which
    // are locals of this function.
    if (observer != nullptr) observer->ended(end);
    return end;
}

void run_sessions(const ScratchDrive& drive, display::Edition edition, KeySupply& keys,
                  SessionObserver* observer, int sessions, std::string_view text_path) {
    for (int i = 0; i < sessions; ++i) {
        if (run_session(drive, edition, keys, observer, text_path).keys_ran_out) return;
    }
}

// Clears what belongs to one session. violation_ and checks_ are kept, so they cover a whole run
// of sessions.
void CheckingObserver::started(const machine::Machine& machine, const shell::Program& program) {
    machine_ = &machine;
    program_ = &program;
    read_key_.reset();
    key_awaited_ = false;
    last_wait_main_loop_ = false;
    help_page_.reset();
    next_check_ = 0;
    unchecked_.reset();
    checker_.forget_video();
}

void CheckingObserver::ended(const SessionEnd& end) {
    // Only when the keys ended the session is the program still in the state of its last wait; one
    // that ended by itself has moved on.
    if (end.keys_ran_out && unchecked_) check(*unchecked_);
    machine_ = nullptr;
    program_ = nullptr;
}

void CheckingObserver::delivered(machine::Key key) {
    // The first key after a wait is the one read there; the rest, until the next wait, a flush
    // took as typed ahead.
    if (!std::exchange(key_awaited_, false)) return;
    read_key_ = key;
}

// The help screen waits after the main loop's F1, and again after each key that turns its page.
void CheckingObserver::waiting(const WaitPoint& at) {
    // Looks at the previous wait, so last_wait_main_loop_ may be updated only after this choice.
    if (last_wait_main_loop_ && read_key_ == kF1) {
        help_page_ = shell::HelpPage::kKeys;
    } else if (help_page_ && read_key_) {
        help_page_ = shell::page_after(*help_page_, *read_key_);
    } else {
        help_page_.reset();
    }
    const Wait wait{at, help_page_.has_value()};
    last_wait_main_loop_ = at.main_loop;
    key_awaited_ = true;
    // With every_ at 10, a check after 0 keys sets the next for 10; waits after 1 to 9 keys only
    // replace unchecked_.
    if (at.keys_delivered < next_check_) {
        unchecked_ = wait;
        return;
    }
    next_check_ = at.keys_delivered + every_;
    unchecked_.reset();
    check(wait);
}

void CheckingObserver::check(const Wait& wait) {
    // After the first violation nothing more is checked, so a later one cannot overwrite it.
    if (program_ == nullptr || violation_) return;
    ++checks_;
    const shell::ProgramState state = program_->inspect();
    if (auto broken = checker_.check_text(state)) return report(*broken, wait.at);
    if (auto broken = checker_.check_video_writes(machine_->video()))
        return report(*broken, wait.at);
    if (wait.help_screen) return;
    if (auto broken = checker_.check_screen(state, machine_->video()))
        return report(*broken, wait.at);
}

void CheckingObserver::report(const std::string& what, const WaitPoint& at) {
    std::array<char, 96> where{};
    std::snprintf(where.data(), where.size(), "after %ld keys (%s wait): ", at.keys_delivered,
                  at.main_loop ? "main-loop" : "inner");
    violation_ = std::string(where.data()) + what;
    if (on_violation_ == OnViolation::kAbort) {
        std::fprintf(stderr, "invariant broken %s\n", violation_->c_str());
        std::abort();
    }
}

}  // namespace jot::harness
