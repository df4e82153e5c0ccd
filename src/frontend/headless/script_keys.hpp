// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless front end's keys: a parsed key script, typed one key each time the program
// waits. Keys marked as typed ahead are already waiting in the keyboard buffer instead. An
// ending signal (when the script keys watch for them) ends the keys as a hang-up does, and a
// {Hold} waits for one.

#include <cstddef>
#include <utility>
#include <vector>

#include "frontend/common/front_end.hpp"
#include "frontend/headless/key_script.hpp"

namespace jot::frontend {

class ScriptKeys : public FrontEnd {
  public:
    enum class Signals : bool { kIgnored, kWatched };
    explicit ScriptKeys(std::vector<frontend::ScriptKey> keys, Signals signals = Signals::kIgnored);
    ~ScriptKeys() override;
    ScriptKeys(const ScriptKeys&) = delete;
    ScriptKeys& operator=(const ScriptKeys&) = delete;

    std::optional<machine::Key> wait_key() override;
    std::optional<machine::Key> poll_key() override;

    KeysEnded keys_ended() const override { return ended_; }
    std::optional<int> ending_signal() const override;

  private:
    bool hold() const;

    std::vector<frontend::ScriptKey> keys_;
    std::size_t next_ = 0;
    KeysEnded ended_ = KeysEnded::kNotEnded;
    bool watching_signals_ = false;
};

}  // namespace jot::frontend
