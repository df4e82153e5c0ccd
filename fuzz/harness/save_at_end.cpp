// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/save_at_end.hpp"

namespace jot::harness {
namespace {

// Passes on another supply's keys and, when they run out, steers the program out to its main loop
// to save. The phases only move forward, one key per wait, and the wait decides between Esc and
// F2.
constexpr machine::Key kEsc{0x1B, 0x01};
constexpr machine::Key kF2{0x00, 0x3C};
constexpr machine::Key kYes{'y', 0x15};
// The deepest nesting is a message inside the candidate choice inside the pre-edit.
constexpr int kMaxEscapes = 8;

}  // namespace

std::optional<machine::Key> SaveAtEnd::next_key(const WaitPoint& at) {
    switch (phase_) {
        case Phase::kEditing:
            if (auto key = keys_.next_key(at)) return key;
            phase_ = Phase::kLeaving;
            [[fallthrough]];
        case Phase::kLeaving:
            if (at.main_loop) {
                phase_ = Phase::kAsked;
                return kF2;
            }
            // After eight Escs, a ninth wait outside the main loop ends the keys, so the session
            // cannot go on for ever.
            if (++escapes_ > kMaxEscapes) {
                phase_ = Phase::kStuck;
                return std::nullopt;
            }
            return kEsc;
        case Phase::kAsked:
            phase_ = Phase::kSaved;
            return kYes;
        case Phase::kSaved:
        case Phase::kStuck:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<machine::Key> SaveAtEnd::key_typed_ahead() {
    // The keys added for saving are never offered as typed ahead.
    return phase_ == Phase::kEditing ? keys_.key_typed_ahead() : std::nullopt;
}

}  // namespace jot::harness
