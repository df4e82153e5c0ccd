// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal's status line below the screen: the indicators in fixed columns, each with the
// key that switches it, the file's name, then the keys or the front end's note, and the cursor's
// line and column at the end.

#include <string>
#include <string_view>

#include "machine/hardware/indicators.hpp"

namespace jot::frontend {

// At most 79 columns; the plain key legend until the program has lit the indicators.
std::string terminal_status_line(const machine::Indicators& indicators, std::string_view file_name,
                                 std::string_view note);

}  // namespace jot::frontend
