// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Character keys. Every key that the main loop's key table does not take arrives here. It
// becomes a tab, a line end, a Backspace, a one-byte character, or in kana mode the start of a
// pre-edit. Text from outside (keys of scan code 0: a paste, the host's input method) goes in
// as it is in either mode. A lead byte and the trail byte after it go in as one character.

#include <cstdint>
#include <optional>

#include "edit/editing.hpp"
#include "edit/movement.hpp"
#include "input/modes.hpp"
#include "input/preedit.hpp"
#include "machine/hardware/key.hpp"
#include "machine/hardware/keyboard.hpp"
#include "text/text_model.hpp"

namespace jot::shell {

class Typing {
  public:
    Typing(text::TextModel& model, edit::Movement& movement, edit::Editing& editing,
           input::PreEdit& preedit, const input::Modes& modes, machine::Keyboard& keyboard)
        : model_(model),
          movement_(movement),
          editing_(editing),
          preedit_(preedit),
          modes_(modes),
          keyboard_(keyboard) {}

    void handle(machine::Key key);
    // Handles a key pressed for the character code c.
    void handle(std::uint8_t c);

  private:
    // Each returns the key it leaves to be handled next, if any: a key from text that ended the
    // pre-edit, or the key after a lead byte that was not a trail byte.
    std::optional<machine::Key> typed(std::uint8_t c);
    std::optional<machine::Key> insert_text(machine::Key key);

    text::TextModel& model_;
    edit::Movement& movement_;
    edit::Editing& editing_;
    input::PreEdit& preedit_;
    const input::Modes& modes_;
    machine::Keyboard& keyboard_;
};

}  // namespace jot::shell
