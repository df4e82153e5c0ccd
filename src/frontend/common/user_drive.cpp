#include "frontend/common/user_drive.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>

#include "frontend/common/drive_files.hpp"

namespace jot::frontend {
namespace {

namespace fs = std::filesystem;

// The data files drive C: holds, as paths below the drive's root.
constexpr auto kDriveFiles =
    std::to_array<const char*>({"font/font.14", "dic/jisyo.idx", "dic/jisyo.dic"});
// Learning reorders lines in place and never changes a file's size: a copy of another size
// was cut short (a full disk at its first copy, say) and would find nothing.
bool replace_if_not_whole(const fs::path& source, const fs::path& target, std::string& error,
                          std::vector<std::string>& notes) {
    std::error_code ec;
    const auto installed = fs::file_size(source, ec);
    if (ec) {
        error = "cannot read " + source.string() + ": " + ec.message();
        return false;
    }
    const auto held = fs::file_size(target, ec);
    if (!ec && held == installed) return true;
    return replace_damaged(
        source, target,
        "held " + std::to_string(held) + " of " + std::to_string(installed) + " bytes", error,
        notes);
}

}  // namespace

std::optional<std::string> user_drive_directory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/jot/c";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0) return std::nullopt;
    return std::string(home) + "/.local/share/jot/c";
}

std::optional<std::string> prepare_user_drive(const std::string& data_root, std::string& error,
                                              std::vector<std::string>& notes) {
    const auto drive = user_drive_directory();
    if (!drive) {
        error = "neither XDG_DATA_HOME nor HOME is set; name drive C: with --data=DIR";
        return std::nullopt;
    }
    std::error_code ec;
    for (const char* name : kDriveFiles) {
        const fs::path target = fs::path(*drive) / name;
        const fs::path source = fs::path(data_root) / name;
        if (fs::exists(target, ec)) {
            if (!replace_if_not_whole(source, target, error, notes)) return std::nullopt;
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (!copy_whole(source, target, Placement::kNewName, error)) return std::nullopt;
    }
    return *drive;
}

}  // namespace jot::frontend
