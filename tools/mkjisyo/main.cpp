// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "mkjisyo/cli.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Named as it was called: jot-mkjisyo once installed, mkjisyo in the build tree.
    std::string command = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "";
    if (command.empty()) command = jot::mkjisyo::kCommandName;
    return jot::mkjisyo::run_mkjisyo(args, std::cout, std::cerr, command);
}
