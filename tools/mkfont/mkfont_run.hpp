// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole of mkfont behind its command line, so that tests can run it in-process.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace jot::mkfont {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a font could not be read or a file written
inline constexpr int kExitUsage = 2;

// The tool's name in the build tree; installed, it is jot-mkfont.
inline constexpr std::string_view kCommandName = "mkfont";

// args without the program name; the report goes to out, faults to err. Messages and the help
// name the tool by command, the name it was called by.
int run_mkfont(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               std::string_view command = kCommandName);

}  // namespace jot::mkfont
