// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/keyboard.hpp"

namespace jot::machine {

Key Keyboard::bios_read_key() {
    if (source_ == nullptr) throw NoMoreKeys();
    const std::optional<Key> key = source_->wait_key();
    // Running out of keys ends the read by exception, so only delivered keys are counted.
    if (!key) throw NoMoreKeys();
    ++keys_read_;
    return *key;
}

std::uint8_t Keyboard::dos_read_char() {
    return bios_read_key().ch;
}

// Discards keys until a poll gives none, leaving keys_read_ as it was.
void Keyboard::dos_flush() {
    if (source_ == nullptr) return;
    while (source_->poll_key()) {
    }
}

}  // namespace jot::machine
