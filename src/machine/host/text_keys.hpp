// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text from outside the keyboard (a paste, the host's input method, a key script's own
// characters), as a DOS front-end processor hands it to a program. Every character comes as
// keys of scan code 0; a two-byte character comes as its lead byte and then its trail byte. A
// key pressed for a character always has its key's scan code. So the program tells typed keys
// from text by the scan code: text is inserted as it is, never taken for romaji or a command.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "machine/hardware/key.hpp"

namespace jot::machine {

struct CharacterKeys {
    std::array<Key, 2> keys{};
    std::size_t count = 0;  // 0: no key for the character
    bool no_code = false;   // a character the editor has no code for (not a control character)
};

// The keys of one character of text. Tab is the tab. CR and LF are each a line end (Enter's
// code). Other control characters give no key.
CharacterKeys keys_for_character(char32_t code);

struct TextKeys {
    std::vector<Key> keys;
    std::size_t dropped = 0;  // characters without a code, or malformed sequences
};

// The keys of a UTF-8 text; CR LF is one line end. Malformed text gives no key at all.
TextKeys text_keys(std::string_view utf8);

}  // namespace jot::machine
