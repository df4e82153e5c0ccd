// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of mkjisyo: build a dictionary pair from SKK sources, check one, or carry
// the order a user learned in one into a newer one.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace jot::mkjisyo {

// The tool's name in the build tree; installed, it is jot-mkjisyo.
inline constexpr std::string_view kCommandName = "mkjisyo";

// args without the program name; returns the exit status (0 done, 1 failed, 2 usage error).
// Messages and the help name the tool by command, the name it was called by.
int run_mkjisyo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::string_view command = kCommandName);

}  // namespace jot::mkjisyo
