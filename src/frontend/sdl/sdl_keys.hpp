// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL keyboard events as the palmtop's keys, through the front ends' key table. (SDL's
// scancodes are the USB HID usages it knows positions by.) Scan codes come from the key's
// physical position. The character of a printable key comes from the host's layout, through
// SDL's text input, which follows the key-down it belongs to. Keys that type no text (function
// keys, cursor keys, Enter, Tab, Ctrl+letter) are translated from the key-down alone, exactly
// as the machine's key table has them.

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/common/key_table.hpp"
#include "machine/hardware/key.hpp"

namespace jot::frontend {

// The PC set-1 scan code of the key at a physical position; 0 for positions without one.
std::uint8_t pc_scan_code(SDL_Scancode scancode);

// Alt+Enter switches the window to full screen and back, as on the DOS hosts of the palmtop's
// programs. It is the window's own key, never one for the program.
bool toggles_full_screen(const SDL_Keysym& keysym);

// Pairs key-downs with the text input that follows them.
class KeyTranslator {
  public:
    // The key a key-down delivers by itself, if any. A printable key delivers nothing here: its
    // character arrives with the next text input. The window's own keys deliver nothing.
    std::optional<machine::Key> key_down(const SDL_Keysym& keysym);
    // The keys a text input types. Text that no key types (an input method's kana and kanji) is
    // text from outside: keys of scan code 0 (machine/host/text_keys.hpp).
    std::vector<machine::Key> text_input(std::string_view utf8);
    // Characters of text inputs left out since the last call, for want of a code.
    std::size_t take_dropped() { return std::exchange(dropped_, 0); }

  private:
    enum class NextText {
        kUnpaired,  // text from an input method, with no key-down of its own
        kPaired,    // text typed by the key-down before it, at pending_scan_
        kSwallow,   // text of a key-down that already gave its key, or typed with Ctrl held
    };
    NextText next_text_ = NextText::kUnpaired;
    std::uint8_t pending_scan_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace jot::frontend
