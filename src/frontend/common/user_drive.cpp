#include "frontend/common/user_drive.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "machine/host_files.hpp"
#include "machine/host_io.hpp"

namespace jot::frontend {
namespace {

namespace fs = std::filesystem;

// The data files drive C: holds, as paths below the drive's root.
constexpr auto kDriveFiles =
    std::to_array<const char*>({"font/font.14", "dic/jisyo.idx", "dic/jisyo.dic"});
// A copy that is not whole is kept aside under its name and this, or this and a number.
constexpr const char* kDamagedSuffix = ".damaged";
constexpr int kDamagedNames = 100;

std::string host_error(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The whole of in, from its start, written over out.
bool copy_bytes(int in, int out) {
    std::array<std::uint8_t, 65536> buffer;
    for (std::int64_t done = 0;;) {
        const std::int64_t got = machine::read_at(in, buffer, done);
        if (got < 0) return false;
        if (got == 0) return true;
        const auto chunk =
            std::span<const std::uint8_t>(buffer).first(static_cast<std::size_t>(got));
        if (machine::write_at(out, chunk, done) != got) return false;
        done += got;
    }
}

// The installed file copied under its name in the user's drive: whole, on disk, and only then
// under that name, so that a full disk or an interruption never leaves a part of it there.
// The name is taken only while it is free: another jot starting at the same moment may have
// made its copy first, and may be learning into it already.
bool copy_whole(const fs::path& source, const fs::path& target, std::string& error) {
    machine::HostDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        error = host_error("cannot read " + source.string());
        return false;
    }
    std::string temporary = target.string() + ".XXXXXX";
    machine::HostDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) {
        error = host_error("cannot write in " + target.parent_path().string());
        return false;
    }
    // The copy is the user's own, writable whatever the installed file's mode.
    const bool copied = copy_bytes(in.get(), out.get()) && ::fchmod(out.get(), 0644) == 0 &&
                        ::fsync(out.get()) == 0;
    const machine::DosError renamed = copied && out.close()
                                          ? machine::rename_to_new_name(temporary, target.string())
                                          : machine::DosError::kWriteFault;
    if (renamed == machine::DosError::kNone) return true;
    ::unlink(temporary.c_str());
    if (renamed == machine::DosError::kFileExists) return true;
    error = host_error("cannot copy " + source.string() + " to " + target.string());
    return false;
}

// The first free name of target.damaged, target.damaged.1, ...
std::optional<fs::path> damaged_name(const fs::path& target) {
    std::error_code ec;
    for (int n = 0; n < kDamagedNames; ++n) {
        const std::string suffix =
            n == 0 ? kDamagedSuffix : std::string(kDamagedSuffix) + "." + std::to_string(n);
        const fs::path aside = target.string() + suffix;
        if (!fs::exists(fs::symlink_status(aside, ec))) return aside;
    }
    return std::nullopt;
}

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
    const auto aside = damaged_name(target);
    if (!aside || ::rename(target.c_str(), aside->c_str()) != 0) {
        error = host_error("cannot move aside the damaged " + target.string());
        return false;
    }
    if (!copy_whole(source, target, error)) return false;
    notes.push_back(target.string() + " held " + std::to_string(held) + " of " +
                    std::to_string(installed) + " bytes; it is kept as " + aside->string() +
                    " and a whole copy made");
    return true;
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
        if (!copy_whole(source, target, error)) return std::nullopt;
    }
    return *drive;
}

}  // namespace jot::frontend
