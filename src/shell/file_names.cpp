// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_names.hpp"

#include <algorithm>

#include "format/dos_name.hpp"

namespace jot::shell {
namespace {

constexpr std::size_t kDriveLength = 2;

}  // namespace

// "B:\DOC\A.TXT" gives "A.TXT"; a name ending in a separator gives an empty view. The result
// points into the argument's characters.
std::string_view display_name_of(std::string_view name) {
    const auto cut = name.find_last_of("\\:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool valid_file_name(std::string_view name) {
    return format::valid_dos_name(name);
}

DataPath data_path(std::string_view program_path, std::string_view suffix) {
    DataPath path;
    const std::string_view drive =
        program_path.substr(0, std::min(program_path.size(), kDriveLength));
    // At most 23 characters, so a zero byte always follows the path. With a drive of 2, a suffix
    // of 30 is cut to 21.
    const std::size_t n = std::min(drive.size() + suffix.size(), path.bytes.size() - 1);
    std::copy(drive.begin(), drive.end(), path.bytes.begin());
    std::copy_n(suffix.begin(), n - drive.size(),
                path.bytes.begin() + static_cast<std::ptrdiff_t>(drive.size()));
    path.length = n;
    return path;
}

}  // namespace jot::shell
