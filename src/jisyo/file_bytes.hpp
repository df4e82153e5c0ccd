// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files as byte strings: the dictionaries are small enough to be read at once.

#include <filesystem>
#include <string>

namespace jot::jisyo {

// Throws std::runtime_error naming the file when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace jot::jisyo
