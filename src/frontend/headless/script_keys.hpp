#pragma once
// The headless front end's keys: a parsed key script, typed one key each time the program waits,
// except keys marked as typed ahead, which are already waiting in the keyboard buffer.

#include <cstddef>
#include <utility>
#include <vector>

#include "machine/key_script.hpp"
#include "machine/keyboard.hpp"

namespace jot::frontend {

class ScriptKeys : public machine::KeySource {
  public:
    explicit ScriptKeys(std::vector<machine::ScriptKey> keys) : keys_(std::move(keys)) {}

    std::optional<machine::Key> wait_key() override;
    std::optional<machine::Key> poll_key() override;

    bool ran_out() const { return ran_out_; }

  private:
    std::vector<machine::ScriptKey> keys_;
    std::size_t next_ = 0;
    bool ran_out_ = false;
};

}  // namespace jot::frontend
