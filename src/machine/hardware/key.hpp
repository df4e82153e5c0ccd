// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key as the palmtop's BIOS keyboard service delivers it, and the shared table of named keys
// that every front end and the key-script parser translate into.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace jot::machine {

// The BIOS shift flags (interrupt 16h function 02h, the byte at 0040:0017) that matter to the
// keys the machine names: Shift+Right types what Right does, and only the flags tell them apart.
namespace shift_flags {
inline constexpr std::uint8_t kNone = 0x00;
inline constexpr std::uint8_t kRightShift = 0x01;
inline constexpr std::uint8_t kLeftShift = 0x02;
inline constexpr std::uint8_t kShift = kRightShift | kLeftShift;  // either Shift key
inline constexpr std::uint8_t kCtrl = 0x04;
inline constexpr std::uint8_t kAlt = 0x08;
}  // namespace shift_flags

struct Key {
    std::uint8_t ch = 0;    // character code (AL); 0 for function and cursor keys
    std::uint8_t scan = 0;  // PC set-1 scan code (AH)
    // The shift flags held while the key was typed. The keyboard reports them once the key is
    // read (keyboard.hpp). Only the shifted keys that the machine names set them ({S-Right},
    // {C-Left}, ...). Every other key leaves them clear, the keys of the older names included.
    std::uint8_t shift = shift_flags::kNone;
    friend bool operator==(const Key&, const Key&) = default;
};

// Keys from text rather than from a key press (a paste, the host's input method; see
// machine/host/text_keys.hpp) carry scan code 0: a key pressed for a character always has its
// key's.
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

// The key that a named key gives with Shift or Ctrl held, for the front ends. That is the
// combination the machine names ({C-Left}, {S-Right}, {S-Tab}, {S-F5}). Ctrl is tried first,
// and the key has the flags of both when both are held. Otherwise it is the key by itself, as
// the program has always read it (Shift+F1 is F1). Gives nothing for a name the machine does
// not have.
std::optional<Key> key_with_modifiers(std::string_view name, bool shift, bool ctrl);

// The US-layout key for a printable ASCII character (20h-7Eh): the character with the scan code
// of the physical key that types it.
std::optional<Key> key_for_ascii(char c);

// The scan code of a letter key, for Ctrl+letter and Alt+letter combinations.
std::uint8_t letter_scan_code(char letter);

}  // namespace jot::machine
