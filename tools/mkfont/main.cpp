// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "mkfont/mkfont_run.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Named as it was called: jot-mkfont once installed, mkfont in the build tree.
    std::string command = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "";
    if (command.empty()) command = jot::mkfont::kCommandName;
    return jot::mkfont::run_mkfont(args, std::cout, std::cerr, command);
}
