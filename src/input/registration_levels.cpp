// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/registration_levels.hpp"

namespace jot::input {

// Chains the levels: each conversion gets the next level's prompt for registration, so level 0
// leads to 1 and 1 to 2. The levels share one user dictionary.
RegistrationLevels::RegistrationLevels(Dictionary& dictionary, UserDictionary& user,
                                       edit::Editing& editing, machine::Keyboard& keyboard,
                                       PreEditLine& line, const Modes& modes)
    : levels_{Level(dictionary, editing, keyboard, line, modes),
              Level(dictionary, editing, keyboard, line, modes),
              Level(dictionary, editing, keyboard, line, modes)} {
    static_assert(kRegistrationDepth == 3, "the initializer makes one Level for each level");
    for (std::size_t at = 0; at < levels_.size(); ++at) {
        levels_[at].conversion.set_user_dictionary(user);
        // The last level gets no registration, which ends the chain: at 2, 3 < 3 fails.
        if (at + 1 < levels_.size())
            levels_[at].conversion.set_registration(levels_[at + 1].prompt);
    }
}

}  // namespace jot::input
