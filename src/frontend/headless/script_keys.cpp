#include "frontend/headless/script_keys.hpp"

#include <csignal>

namespace jot::frontend {

std::optional<machine::Key> ScriptKeys::wait_key() {
    if (ended_ != KeysEnded::kNotEnded) return std::nullopt;
    if (next_ == keys_.size()) {
        ended_ = KeysEnded::kScriptRanOut;
        return std::nullopt;
    }
    if (keys_[next_].hang_up) {
        ended_ = KeysEnded::kHangUp;
        return std::nullopt;
    }
    return keys_[next_++].key;
}

std::optional<machine::Key> ScriptKeys::poll_key() {
    if (ended_ != KeysEnded::kNotEnded || next_ == keys_.size() || !keys_[next_].typed_ahead)
        return std::nullopt;
    return keys_[next_++].key;
}

std::optional<int> ScriptKeys::ending_signal() const {
    return ended_ == KeysEnded::kHangUp ? std::optional<int>(SIGHUP) : std::nullopt;
}

}  // namespace jot::frontend
