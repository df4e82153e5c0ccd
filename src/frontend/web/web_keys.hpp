// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's keyboard events as the palmtop's keys, through the front ends' key table. A browser
// says with each key-down both where the key is (KeyboardEvent.code) and what it types or does
// on the user's layout (KeyboardEvent.key). So one event gives the whole key: the character
// from the layout, and the scan code from the position.

#include <string_view>
#include <vector>

#include "machine/hardware/key.hpp"

namespace jot::frontend {

struct DomKeyDown {
    std::string_view key;   // KeyboardEvent.key: "a", "A", "Enter", "F1", "ArrowLeft", ...
    std::string_view code;  // KeyboardEvent.code: "KeyA", "Digit1", "Numpad7", ...
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool composing = false;  // part of an input method's composition
    // The browser's paste that the key-down asked for brought no text: the key is the
    // editor's own.
    bool paste_declined = false;
};

// The keys a key-down types. There are none for modifiers, for keys the machine lacks (F11,
// media keys), for an input method's composition, and for the host's own shortcuts (with the
// Meta key). There is one for a named key or Ctrl+letter, and one for a printable character.
std::vector<machine::Key> keys_for_key_down(const DomKeyDown& event);

// Whether the page keeps the browser from acting on a key-down that reached the editor's
// screen. It always does when the key-down typed a key. F1 to F10 and Tab are among those, and
// the browser would take them for help, reload or moving the focus. It also does for every
// other Ctrl combination.
bool page_keeps_key(const DomKeyDown& event, bool typed);

// Whether a key-down is the browser's paste (Ctrl+V, Ctrl+Shift+V), which the page lets the
// browser do. The clipboard's text then comes as text from outside. Only when the paste brings
// none (an empty clipboard) does the key go to the editor, as its own Ctrl+V, the line insert.
bool browser_pastes(const DomKeyDown& event);

}  // namespace jot::frontend
