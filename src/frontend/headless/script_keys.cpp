// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/headless/script_keys.hpp"

#include <poll.h>

#include <cerrno>
#include <csignal>

#include "host/ending_signals.hpp"

namespace jot::frontend {

ScriptKeys::ScriptKeys(std::vector<frontend::ScriptKey> keys, Signals signals)
    : keys_(std::move(keys)), watching_signals_(signals == Signals::kWatched) {
    if (watching_signals_) host::watch_ending_signals();
}

ScriptKeys::~ScriptKeys() {
    if (watching_signals_) host::stop_watching_signals();
}

std::optional<machine::Key> ScriptKeys::wait_key() {
    if (ended_ != KeysEnded::kNotEnded) return std::nullopt;
    // A signal that came while the program was busy is taken at its next wait.
    if (watching_signals_ && host::ending_signal_seen()) {
        ended_ = KeysEnded::kHangUp;
        return std::nullopt;
    }
    if (next_ == keys_.size()) {
        ended_ = KeysEnded::kScriptRanOut;
        return std::nullopt;
    }
    switch (keys_[next_].stop) {
        case frontend::ScriptStop::kNone:
            return keys_[next_++].key;
        case frontend::ScriptStop::kHangUp:
            ended_ = KeysEnded::kHangUp;
            return std::nullopt;
        case frontend::ScriptStop::kHold:
            ended_ = hold() ? KeysEnded::kHangUp : KeysEnded::kScriptRanOut;
            return std::nullopt;
    }
    return std::nullopt;
}

// Waits for an ending signal, as a terminal whose user has stopped typing waits; whether one came.
// Without the signals watched nothing could end the wait, so the keys simply run out.
bool ScriptKeys::hold() const {
    const int descriptor = watching_signals_ ? host::ending_signal_descriptor() : -1;
    if (descriptor < 0) return false;
    while (!host::ending_signal_seen()) {
        pollfd wake{descriptor, POLLIN, 0};
        if (poll(&wake, 1, -1) < 0 && errno != EINTR) return false;
    }
    return true;
}

// Running out here records no end; that is left to the next wait_key.
std::optional<machine::Key> ScriptKeys::poll_key() {
    if (ended_ != KeysEnded::kNotEnded || next_ == keys_.size() || !keys_[next_].typed_ahead)
        return std::nullopt;
    return keys_[next_++].key;
}

std::optional<int> ScriptKeys::ending_signal() const {
    if (ended_ != KeysEnded::kHangUp) return std::nullopt;
    if (const auto seen = watching_signals_ ? host::ending_signal_seen() : std::nullopt)
        return seen;
    return SIGHUP;  // the script's own {HangUp}
}

}  // namespace jot::frontend
