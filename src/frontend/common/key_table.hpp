// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host's keys as the palmtop's: one table for every front end that reads a PC keyboard
// (the SDL window, the browser page). A physical position is known by its USB HID usage, which
// SDL's scancodes are, and by the name browsers give it (KeyboardEvent.code). Either leads to
// the PC set-1 scan code the BIOS reports for it. A key that types no text is known by what its
// label says (SDL's key code, KeyboardEvent.key), so that a remapped key does what it says. It
// leads to the machine's key of that name. The text a key types comes from the host's layout,
// and becomes keys through keys_for_text.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "machine/hardware/key.hpp"

namespace jot::frontend {

struct KeyPosition {
    std::uint16_t usage;  // USB HID usage on the keyboard page
    std::string_view code;
    char us_char;                 // what the position types unshifted on a US layout, or 0
    std::uint8_t scan;            // the scan code of a position without a US character, else 0
    std::string_view keypad_key;  // the keypad's meaning with Num Lock off, as the machine names it
};

// Keys that type no text.
struct NamedHostKey {
    std::uint16_t usage;    // where the key is on a PC keyboard
    std::string_view key;   // KeyboardEvent.key
    std::string_view name;  // the machine's name of the key
};

std::span<const KeyPosition> key_positions();
std::span<const NamedHostKey> named_host_keys();

// The PC set-1 scan code of a position; 0 for positions without one.
std::uint8_t scan_code_of_usage(std::uint16_t usage);
std::uint8_t scan_code_of_code(std::string_view code);

// The letter a..z of a letter key's position, for Ctrl+letter on layouts whose key types no
// Latin letter.
std::optional<char> letter_of_usage(std::uint16_t usage);
std::optional<char> letter_of_code(std::string_view code);

// The key that a key without text gives, found by its usual position or by its browser name.
// Shift and Ctrl give the combinations the machine names (machine::key_with_modifiers:
// Shift-Tab, Shift+F2, Shift+F5, Shift+cursor keys, Ctrl+Left and Right), and leave the other
// keys as they are. Gives nothing for a key that is not one of these.
std::optional<machine::Key> named_key_of_usage(std::uint16_t usage, bool shift, bool ctrl = false);
std::optional<machine::Key> named_key_of_dom_key(std::string_view key, bool shift,
                                                 bool ctrl = false);

// The keypad key at a position, while Num Lock is off (7 is Home, 0 is Ins...).
std::optional<machine::Key> keypad_key_of_usage(std::uint16_t usage);

// Ctrl with a letter a..z: its control code with the letter's scan code.
std::optional<machine::Key> ctrl_key(char letter);
// The same with Shift held, which the BIOS does not tell apart, except for Ctrl+Shift+Z. That
// is other editors' redo, so a front end that sees Shift gives it as the editor's redo key,
// Ctrl+Y.
std::optional<machine::Key> ctrl_shift_key(char letter);

// A host text input as one-byte characters: printable ASCII and half-width katakana
// (U+FF61-U+FF9F as A1h-DFh). Gives nothing when any part of the text is something else (other
// UTF-8 text, an input method's kana or kanji, malformed bytes): such text must not reach the
// program as stray one-byte codes. The first character gets first_scan when that is not 0. The
// other characters, and every character when first_scan is 0, get the US-layout scan code of
// their key (0 for katakana).
std::vector<machine::Key> keys_for_text(std::string_view utf8, std::uint8_t first_scan);

}  // namespace jot::frontend
