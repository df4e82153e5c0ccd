// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dictionary bytes as fault messages show them: Shift-JIS turned into UTF-8 for the terminal,
// with every byte that is not a whole printable character written as \xNN, so that a damaged
// line is shown exactly as it is.

#include <string>
#include <string_view>

namespace jot::jisyo {

// The bytes in double quotes; '"' and '\' are escaped with a backslash.
std::string shown_text(std::string_view sjis);

}  // namespace jot::jisyo
