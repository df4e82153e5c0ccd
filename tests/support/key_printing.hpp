// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a failed expectation prints the machine's keys: character code and scan code in hex, as
// the BIOS hands them over (AL/AH), with the shift flags after a + when any are set, so that a list
// of keys compared reads key by key.

#include <cstdio>
#include <ostream>

#include "machine/hardware/key.hpp"

namespace jot::machine {

inline void PrintTo(const Key& key, std::ostream* out) {
    char text[16];
    if (key.shift == 0)
        std::snprintf(text, sizeof text, "%02X/%02X", key.ch, key.scan);
    else
        std::snprintf(text, sizeof text, "%02X/%02X+%02X", key.ch, key.scan, key.shift);
    *out << text;
}

}  // namespace jot::machine
