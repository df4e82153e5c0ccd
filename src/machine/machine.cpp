// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/machine.hpp"

namespace jot::machine {

// The graphics layer is given video_ and rom_font_, which are declared before it and so
// constructed first.
Machine::Machine(const MachineSettings& settings)
    : graphics_(video_, rom_font_), bios_(settings.cga_compatible), arena_(settings.memory_bytes) {
    graphics_.refuse_high_resolution(settings.refuse_video);
}

}  // namespace jot::machine
