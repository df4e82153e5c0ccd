// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/data_root.hpp"

#include <filesystem>
#include <system_error>

#include "format/data_files.hpp"

namespace jot::host {

std::string data_root() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A program in the build tree uses the data the build made.
        if (program.parent_path() == fs::path(JOT_BUILD_DIR) && fs::exists(JOT_BUILD_DATA_DIR, ec))
            return JOT_BUILD_DATA_DIR;
        // An installed one finds its data relative to itself, wherever the prefix was.
        const fs::path beside = program.parent_path().parent_path() / "share" / "jot";
        if (fs::exists(beside / format::kFont14File.folder(), ec)) return beside.string();
    }
    if (fs::exists(JOT_BUILD_DATA_DIR, ec)) return JOT_BUILD_DATA_DIR;
    return JOT_INSTALL_DATA_DIR;
}

std::string window_icon_file() {
    const std::filesystem::path beside_data = std::filesystem::path(data_root()).parent_path();
    return (beside_data / "icons" / "hicolor" / "64x64" / "apps" / "jot.png").string();
}

}  // namespace jot::host
