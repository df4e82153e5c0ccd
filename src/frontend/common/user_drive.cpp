#include "frontend/common/user_drive.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace jot::frontend {
namespace {

namespace fs = std::filesystem;

// The data files drive C: holds, as paths below the drive's root.
constexpr std::array<const char*, 3> kDriveFiles = {"font/font.14", "dic/jisyo.idx",
                                                    "dic/jisyo.dic"};
// A copy that is not whole is kept aside under its name and this, or this and a number.
constexpr const char* kDamagedSuffix = ".damaged";
constexpr int kDamagedNames = 100;

std::string host_error(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool copy_bytes(int in, int out) {
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += n;
        }
    }
}

// The installed file copied under its name in the user's drive: whole, on disk, and only then
// under that name, so that a full disk or an interruption never leaves a part of it there.
bool copy_whole(const fs::path& source, const fs::path& target, std::string& error) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        error = host_error("cannot read " + source.string());
        return false;
    }
    std::string temporary = target.string() + ".XXXXXX";
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) {
        error = host_error("cannot write in " + target.parent_path().string());
        return false;
    }
    // The copy is the user's own, writable whatever the installed file's mode.
    const bool copied = copy_bytes(in.get(), out.get()) && ::fchmod(out.get(), 0644) == 0 &&
                        ::fsync(out.get()) == 0;
    if (!copied || !out.close() || ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = host_error("cannot copy " + source.string() + " to " + target.string());
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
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
