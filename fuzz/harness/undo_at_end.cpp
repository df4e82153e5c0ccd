// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/undo_at_end.hpp"

#include "text/text_model.hpp"
#include "text/undo_log.hpp"

namespace jot::harness {
namespace {

constexpr machine::Key kEsc{0x1B, 0x01};
constexpr machine::Key kUndo{0x1A, 0x2C};  // Ctrl+Z
constexpr machine::Key kRedo{0x19, 0x15};  // Ctrl+Y
// The deepest nesting: a message inside the candidate choice inside the pre-edit, and that
// inside each of the three registration prompts, each Esc going back one step.
constexpr int kMaxEscapes = 32;

}  // namespace

std::string UndoAtEnd::text() const {
    const auto bytes = program_->inspect().model.text();
    return {bytes.begin(), bytes.end()};
}

std::optional<machine::Key> UndoAtEnd::next_key(const WaitPoint& at) {
    if (program_ == nullptr) return std::nullopt;
    // The first wait of a session's main loop: the text as it was opened.
    if (!opened_ && at.main_loop) opened_ = text();
    switch (phase_) {
        case Phase::kEditing:
            if (auto key = keys_.next_key(at)) return key;
            phase_ = Phase::kLeaving;
            return leave(at);
        case Phase::kLeaving:
            return leave(at);
        case Phase::kUndoing:
            return undo(at);
        case Phase::kRedoing:
            return redo(at);
        case Phase::kDone:
        case Phase::kStuck:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<machine::Key> UndoAtEnd::leave(const WaitPoint& at) {
    if (!at.main_loop) {
        if (++escapes_ > kMaxEscapes) {
            phase_ = Phase::kStuck;
            return std::nullopt;
        }
        return kEsc;
    }
    edited_ = text();
    phase_ = Phase::kUndoing;
    return undo(at);
}

// Undo and redo wait for nothing but the main loop's next key; any other wait (the capacity
// message of a refused redo) means the log and the text no longer agree.
std::optional<machine::Key> UndoAtEnd::undo(const WaitPoint& at) {
    if (!at.main_loop) {
        phase_ = Phase::kStuck;
        return std::nullopt;
    }
    const text::UndoLog& log = program_->inspect().undo_log;
    if (log.can_undo()) {
        ++undos_;
        return kUndo;
    }
    undone_ = text();
    dropped_older_ = log.dropped_older();
    phase_ = Phase::kRedoing;
    return redo(at);
}

std::optional<machine::Key> UndoAtEnd::redo(const WaitPoint& at) {
    if (!at.main_loop) {
        phase_ = Phase::kStuck;
        return std::nullopt;
    }
    // As many as were undone: the keys may have left steps undone, which stay so.
    if (redos_ < undos_ && program_->inspect().undo_log.can_redo()) {
        ++redos_;
        return kRedo;
    }
    redone_ = text();
    phase_ = Phase::kDone;
    return std::nullopt;
}

std::optional<machine::Key> UndoAtEnd::key_typed_ahead() {
    return phase_ == Phase::kEditing ? keys_.key_typed_ahead() : std::nullopt;
}

std::optional<std::string> UndoAtEnd::broken() const {
    if (phase_ == Phase::kStuck) return "the undos or the redos were stopped by a wait";
    if (phase_ != Phase::kDone) return "the undos and the redos were not reached";
    if (!opened_) return "no text was opened";
    if (!dropped_older_ && undone_ != *opened_)
        return "undoing every step did not give back the opened text";
    if (redos_ != undos_) return "fewer steps could be redone than were undone";
    if (redone_ != edited_) return "redoing every step did not give back the edited text";
    return std::nullopt;
}

void UndoAtEnd::started(const machine::Machine& machine, const shell::Program& program) {
    program_ = &program;
    opened_.reset();
    if (next_ != nullptr) next_->started(machine, program);
}

void UndoAtEnd::waiting(const WaitPoint& at) {
    if (next_ != nullptr) next_->waiting(at);
}

void UndoAtEnd::delivered(machine::Key key) {
    if (next_ != nullptr) next_->delivered(key);
}

void UndoAtEnd::ended(const SessionEnd& end) {
    if (next_ != nullptr) next_->ended(end);
    program_ = nullptr;
}

}  // namespace jot::harness
