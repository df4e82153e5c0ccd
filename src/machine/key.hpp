// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key as the palmtop's BIOS keyboard service delivers it, and the shared table of named keys
// that every front end and the key-script parser translate into.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace jot::machine {

struct Key {
    std::uint8_t ch = 0;    // character code (AL); 0 for function and cursor keys
    std::uint8_t scan = 0;  // PC set-1 scan code (AH)
    friend bool operator==(const Key&, const Key&) = default;
};

// Keys from text rather than from a key press (a paste, the host's input method; see
// text_keys.hpp) carry scan code 0: a key pressed for a character always has its key's.
constexpr bool is_text_key(Key key) {
    return key.scan == 0 && key.ch != 0;
}

struct NamedKey {
    std::string_view name;  // as written in key scripts: {Enter}, {F1}, {C-a}
    Key key;
};

// Every named key, in the form the BIOS reports it.
std::span<const NamedKey> named_keys();

std::optional<Key> key_by_name(std::string_view name);

// The US-layout key for a printable ASCII character (20h-7Eh): the character with the scan code
// of the physical key that types it.
std::optional<Key> key_for_ascii(char c);

// The scan code of a letter key, for Ctrl+letter and Alt+letter combinations.
std::uint8_t letter_scan_code(char letter);

}  // namespace jot::machine
