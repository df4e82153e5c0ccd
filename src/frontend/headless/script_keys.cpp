#include "frontend/headless/script_keys.hpp"

namespace jot::frontend {

std::optional<machine::Key> ScriptKeys::wait_key() {
    if (next_ == keys_.size()) {
        ran_out_ = true;
        return std::nullopt;
    }
    return keys_[next_++].key;
}

std::optional<machine::Key> ScriptKeys::poll_key() {
    if (next_ == keys_.size() || !keys_[next_].typed_ahead) return std::nullopt;
    return keys_[next_++].key;
}

}  // namespace jot::frontend
