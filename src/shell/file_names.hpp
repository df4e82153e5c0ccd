// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names the start-up works with: the display name taken from the command line, the 8.3
// name check it must pass, and the data-file paths built from the start-up drive.

#include <array>
#include <string_view>

namespace jot::shell {

// The part of a name after its last "\" or ":", or the whole name.
std::string_view display_name_of(std::string_view name);

// Whether a display name is a valid DOS file name: a base of 1 to 8 characters, optionally
// followed by a "." and an extension of at most 3. Every character must be a printable ASCII
// one that DOS allows.
bool valid_file_name(std::string_view name);

// The start-up drive (the first two characters of the program's own path) followed by a suffix.
struct DataPath {
    std::array<char, 24> bytes{};
    std::size_t length = 0;
    std::string_view view() const { return {bytes.data(), length}; }
};
DataPath data_path(std::string_view program_path, std::string_view suffix);

}  // namespace jot::shell
