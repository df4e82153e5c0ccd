// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registration prompts, one inside another: each prompt types its word through a pre-edit
// and a conversion of its own, and where that conversion runs out of candidates it registers a
// word in the prompt of the next level, so that a word is built from words registered on the
// way. The levels are made with the editor; the deepest conversion offers no prompt and shows
// the kana past its last candidate.

#include <array>
#include <cstddef>

#include "edit/editing.hpp"
#include "input/conversion.hpp"
#include "input/dictionary.hpp"
#include "input/modes.hpp"
#include "input/preedit.hpp"
#include "input/preedit_line.hpp"
#include "input/registration_prompt.hpp"
#include "input/user_dictionary.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::input {

inline constexpr std::size_t kRegistrationDepth = 3;  // prompts open at most at once

class RegistrationLevels {
  public:
    RegistrationLevels(Dictionary& dictionary, UserDictionary& user, edit::Editing& editing,
                       machine::Keyboard& keyboard, PreEditLine& line, const Modes& modes);
    RegistrationLevels(const RegistrationLevels&) = delete;
    RegistrationLevels& operator=(const RegistrationLevels&) = delete;

    // The prompt the text's conversion opens.
    RegistrationPrompt& outermost() { return levels_[0].prompt; }

  private:
    // Member order is construction order: the prompt types through the pre-edit, the pre-edit
    // converts through the conversion.
    struct Level {
        Level(Dictionary& dictionary, edit::Editing& editing, machine::Keyboard& keyboard,
              PreEditLine& line, const Modes& modes)
            : conversion(dictionary, editing, keyboard, line, modes),
              preedit(editing, keyboard, line, conversion),
              prompt(keyboard, line, preedit) {}
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

        Conversion conversion;
        PreEdit preedit;
        RegistrationPrompt prompt;
    };

    std::array<Level, kRegistrationDepth> levels_;
};

}  // namespace jot::input
