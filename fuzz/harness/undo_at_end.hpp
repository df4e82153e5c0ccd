// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key supply that, once its keys have run out, takes every step of the undo log back and
// then makes them all again: Esc until the main loop waits (as SaveAtEnd leaves the pre-edit,
// the prompts and the messages), then Ctrl+Z while the log has a step to undo, then Ctrl+Y as
// many times. It notes the text at the open, at the end of the keys, after the
// undos and after the redos, and tells what broke the undo's promise: undoing every step
// gives back the opened text byte for byte (when the log dropped none), and redoing them the
// text the keys left. An observer in its own right, it hands every event on to another.

#include <optional>
#include <string>

#include "harness/editing_session.hpp"
#include "harness/session_keys.hpp"

namespace jot::harness {

class UndoAtEnd : public KeySupply, public SessionObserver {
  public:
    enum class Phase { kEditing, kLeaving, kUndoing, kRedoing, kDone, kStuck };

    UndoAtEnd(KeySupply& keys, SessionObserver* next) : keys_(keys), next_(next) {}

    std::optional<machine::Key> next_key(const WaitPoint& at) override;
    std::optional<machine::Key> key_typed_ahead() override;

    void started(const machine::Machine& machine, const shell::Program& program) override;
    void waiting(const WaitPoint& at) override;
    void delivered(machine::Key key) override;
    void ended(const SessionEnd& end) override;

    Phase phase() const { return phase_; }
    // Whether the log had dropped steps for room: the undos then stop short of the open.
    bool dropped_older() const { return dropped_older_; }
    long undos() const { return undos_; }
    // What broke the promise, once the redos are done; nothing when it held.
    std::optional<std::string> broken() const;

  private:
    std::string text() const;
    std::optional<machine::Key> leave(const WaitPoint& at);
    std::optional<machine::Key> undo(const WaitPoint& at);
    std::optional<machine::Key> redo(const WaitPoint& at);

    KeySupply& keys_;
    SessionObserver* next_;
    const shell::Program* program_ = nullptr;
    Phase phase_ = Phase::kEditing;
    int escapes_ = 0;
    long undos_ = 0;
    long redos_ = 0;
    bool dropped_older_ = false;
    std::optional<std::string> opened_;
    std::string edited_;
    std::string undone_;
    std::string redone_;
};

}  // namespace jot::harness
