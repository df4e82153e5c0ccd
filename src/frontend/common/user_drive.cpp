#include "frontend/common/user_drive.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>

namespace jot::frontend {
namespace {

namespace fs = std::filesystem;

// The data files drive C: holds, as paths below the drive's root.
constexpr std::array<const char*, 3> kDriveFiles = {"font/font.14", "dic/jisyo.idx",
                                                    "dic/jisyo.dic"};

}  // namespace

std::optional<std::string> user_drive_directory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/jot/c";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0) return std::nullopt;
    return std::string(home) + "/.local/share/jot/c";
}

std::optional<std::string> prepare_user_drive(const std::string& data_root, std::string& error) {
    const auto drive = user_drive_directory();
    if (!drive) {
        error = "neither XDG_DATA_HOME nor HOME is set; name drive C: with --data=DIR";
        return std::nullopt;
    }
    std::error_code ec;
    for (const char* name : kDriveFiles) {
        const fs::path target = fs::path(*drive) / name;
        if (fs::exists(target, ec)) continue;
        fs::create_directories(target.parent_path(), ec);
        const fs::path source = fs::path(data_root) / name;
        // A fresh copy is the user's own, writable whatever the installed file's mode.
        if (!fs::copy_file(source, target, ec)) {
            error =
                "cannot copy " + source.string() + " to " + target.string() + ": " + ec.message();
            return std::nullopt;
        }
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, ec);
    }
    return *drive;
}

}  // namespace jot::frontend
