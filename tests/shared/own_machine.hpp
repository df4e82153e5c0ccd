// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A machine owned by the object that builds the editor's parts over it. Inherited first, it is
// built before those parts and outlives them.

#include "machine/machine.hpp"

namespace jot::shared {

struct OwnMachine {
    machine::Machine own_machine;
};

}  // namespace jot::shared
