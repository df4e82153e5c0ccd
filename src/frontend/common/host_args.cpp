#include "frontend/common/host_args.hpp"

#include <filesystem>
#include <system_error>

#include "edit/text_file.hpp"
#include "format/dos_name.hpp"

namespace jot::frontend {
namespace {

namespace fs = std::filesystem;

// The drive letters a deep directory may take: A: and B: are the floppies' and Z: is the
// host's root; the highest free one is taken, away from the drives a user maps.
constexpr char kFirstOwnDrive = 'E';
constexpr char kLastOwnDrive = 'Y';

// A DOS name, or a path written the DOS way ("a:\work\x.txt"), names no host file unless the
// working directory has an entry of exactly that name.
bool names_host_file(const std::string& arg) {
    if (arg.find('/') != std::string::npos) return true;
    if (format::valid_dos_name(arg)) return false;
    std::error_code ec;
    return fs::exists(fs::symlink_status(arg, ec));
}

std::optional<std::string> on_a_drive_of_its_own(const std::string& host,
                                                 machine::DosFiles& files) {
    for (char letter = kLastOwnDrive; letter >= kFirstOwnDrive; --letter) {
        if (files.has_drive(letter)) continue;
        files.map_drive(letter, fs::path(host).parent_path().string());
        return files.dos_path_of(host);
    }
    return std::nullopt;
}

}  // namespace

std::string host_path_of_argument(const std::string& arg) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(arg), ec);
    if (ec) return arg;
    const fs::path name = absolute.filename();
    // The directory as open() would reach it: links and ".." resolved on the real tree. A
    // directory that does not exist names a new file, and is only tidied.
    fs::path directory = fs::canonical(absolute.parent_path(), ec);
    if (ec) directory = absolute.parent_path().lexically_normal();
    return (directory / name).string();
}

std::optional<std::string> dos_path_for_argument(const std::string& arg, machine::DosFiles& files) {
    if (!names_host_file(arg)) return arg;
    const std::string host = host_path_of_argument(arg);
    const auto dos = files.dos_path_of(host);
    if (dos && dos->size() >= edit::kSavePathSize) {
        if (auto own = on_a_drive_of_its_own(host, files)) return own;
    }
    return dos;
}

}  // namespace jot::frontend
