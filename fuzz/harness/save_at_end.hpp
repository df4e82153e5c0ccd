// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key supply that, once its keys have run out, saves the text: Esc until the main loop waits
// again (Esc leaves the pre-edit, the candidate choice, the prompts and the messages), then F2
// and "y". The wait after that is the one to look at the saved file in; the keys end there.

#include <optional>

#include "harness/session_keys.hpp"

namespace jot::harness {

class SaveAtEnd : public KeySupply {
  public:
    enum class Phase { kEditing, kLeaving, kAsked, kSaved, kStuck };

    explicit SaveAtEnd(KeySupply& keys) : keys_(keys) {}

    std::optional<machine::Key> next_key(const WaitPoint& at) override;
    std::optional<machine::Key> key_typed_ahead() override;

    // kSaved from the wait after the answer on: the save has run and the program waits again.
    // kStuck: the Escs did not bring the main loop back.
    Phase phase() const { return phase_; }

  private:
    KeySupply& keys_;
    Phase phase_ = Phase::kEditing;
    int escapes_ = 0;
};

}  // namespace jot::harness
