#pragma once
// The headless front end's keys: a parsed key script, typed one key each time the program waits,
// except keys marked as typed ahead, which are already waiting in the keyboard buffer.

#include <cstddef>
#include <utility>
#include <vector>

#include "frontend/common/front_end.hpp"
#include "machine/key_script.hpp"

namespace jot::frontend {

class ScriptKeys : public FrontEnd {
  public:
    explicit ScriptKeys(std::vector<machine::ScriptKey> keys) : keys_(std::move(keys)) {}

    std::optional<machine::Key> wait_key() override;
    std::optional<machine::Key> poll_key() override;

    KeysEnded keys_ended() const override { return ended_; }
    std::optional<int> ending_signal() const override;

  private:
    std::vector<machine::ScriptKey> keys_;
    std::size_t next_ = 0;
    KeysEnded ended_ = KeysEnded::kNotEnded;
};

}  // namespace jot::frontend
