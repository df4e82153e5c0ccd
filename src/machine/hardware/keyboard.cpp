// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/keyboard.hpp"

namespace jot::machine {

// Reads keys from the attached source and keeps the last read key's shift flags, so a flags query
// describes that key; flushed keys change neither the flags nor the count.
Key Keyboard::bios_read_key() {
    if (source_ == nullptr) throw NoMoreKeys();
    const std::optional<Key> key = source_->wait_key();
    if (!key) throw NoMoreKeys();
    ++keys_read_;
    shift_flags_ = key->shift;
    return Key{key->ch, key->scan};
}

std::uint16_t Keyboard::bios_extended_shift_flags() const {
    constexpr unsigned kLeftCtrlDown = 0x01;  // AH bit 0
    constexpr unsigned kLeftAltDown = 0x02;   // AH bit 1
    unsigned high = 0;
    if ((shift_flags_ & shift_flags::kCtrl) != 0) high |= kLeftCtrlDown;
    if ((shift_flags_ & shift_flags::kAlt) != 0) high |= kLeftAltDown;
    // Ctrl held alone gives 0104h: bit 0 of AH, and flag 04h in AL.
    return static_cast<std::uint16_t>(high << 8 | shift_flags_);
}

std::uint8_t Keyboard::dos_read_char() {
    return bios_read_key().ch;
}

void Keyboard::dos_flush() {
    if (source_ == nullptr) return;
    while (source_->poll_key()) {
    }
}

}  // namespace jot::machine
