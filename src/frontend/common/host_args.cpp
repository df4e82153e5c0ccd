// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/common/host_args.hpp"

#include <filesystem>
#include <system_error>

#include "edit/text_file.hpp"
#include "format/dos_name.hpp"
#include "shell/file_names.hpp"

namespace jot::frontend {
namespace {

namespace fs = std::filesystem;

// The drive letters a deep directory may take: A: and B: are the floppies' and Z: is the
// host's root; the highest free one is taken, away from the drives a user maps.
constexpr char kFirstOwnDrive = 'E';
constexpr char kLastOwnDrive = 'Y';

// Written the DOS way: a drive letter or a backslash.
bool written_the_dos_way(const std::string& arg) {
    return arg.find('\\') != std::string::npos || (arg.size() >= 2 && arg[1] == ':');
}

bool host_entry_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A DOS name, or a path written the DOS way ("a:\work\x.txt"), names no host file unless the
// working directory has an entry of exactly that name; any other name is a host file's, there
// or yet to be made.
bool names_host_file(const std::string& arg) {
    if (arg.find('/') != std::string::npos) return true;
    if (arg.empty() || format::valid_dos_name(arg)) return false;
    return host_entry_exists(arg) || !written_the_dos_way(arg);
}

std::string last_component(const std::string& dos_path) {
    return dos_path.substr(dos_path.find_last_of('\\') + 1);
}

// A directory mapped to a drive letter of its own: the DOS path of its root ("Y:\\").
std::optional<std::string> drive_of_its_own(const std::string& directory,
                                            machine::DosFiles& files) {
    for (char letter = kLastOwnDrive; letter >= kFirstOwnDrive; --letter) {
        if (files.has_drive(letter)) continue;
        files.map_drive(letter, directory);
        return files.dos_path_of(directory);
    }
    return std::nullopt;
}

std::optional<std::string> on_a_drive_of_its_own(const std::string& host,
                                                 machine::DosFiles& files) {
    if (!drive_of_its_own(fs::path(host).parent_path().string(), files)) return std::nullopt;
    return files.dos_path_of(host);
}

std::string in_directory(const std::string& dos_directory, const std::string& name) {
    return dos_directory + (dos_directory.ends_with('\\') ? "" : "\\") + name;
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

namespace {

// The DOS path of a host path, on a drive of its own when it is too long for a save path.
std::optional<std::string> dos_path_within_save_path(const std::string& host,
                                                     machine::DosFiles& files) {
    const auto dos = files.dos_path_of(host);
    if (dos && dos->size() >= edit::kSavePathSize) {
        if (auto own = on_a_drive_of_its_own(host, files)) return own;
    }
    return dos;
}

// The directory in which the program makes a new file: its current drive's, whatever
// directory the name gave.
std::optional<std::string> new_file_directory(const machine::DosFiles& files) {
    return files.host_path(std::string{files.current_drive(), ':'});
}

// A new file of a long name is made in the program's current directory, under the alias that
// directory gives the name; the program is handed that alias in the directory the argument
// named, which must not name a file there already.
std::optional<std::string> dos_path_for_new_long_name(const std::string& host,
                                                      machine::DosFiles& files) {
    const fs::path path(host);
    const auto directory = new_file_directory(files);
    if (!directory) return std::nullopt;
    const auto made_as = files.dos_path_of((fs::path(*directory) / path.filename()).string());
    const std::string parent = path.parent_path().string();
    const auto named_in = files.dos_path_of(parent);
    if (!made_as || !named_in) return std::nullopt;
    const std::string alias = last_component(*made_as);
    std::string dos = in_directory(*named_in, alias);
    if (dos.size() >= edit::kSavePathSize) {
        if (const auto own = drive_of_its_own(parent, files)) dos = in_directory(*own, alias);
    }
    if (files.get_attributes(dos)) return std::nullopt;
    return dos;
}

}  // namespace

std::optional<std::string> dos_path_for_argument(const std::string& arg, machine::DosFiles& files) {
    if (!names_host_file(arg)) return arg;
    const std::string host = host_path_of_argument(arg);
    const std::string name = fs::path(host).filename().string();
    if (!host_entry_exists(host) && !name.empty() && !format::valid_dos_name(name) && name != "." &&
        name != "..")
        return dos_path_for_new_long_name(host, files);
    return dos_path_within_save_path(host, files);
}

std::string host_name_of_text(const std::string& dos_path, const machine::DosFiles& files) {
    // A new file is made under its bare name on the current drive.
    const std::string_view bare = shell::display_name_of(dos_path);
    const auto host =
        files.get_attributes(dos_path) ? files.host_path(dos_path) : files.host_path(bare);
    return host ? fs::path(*host).filename().string() : std::string(bare);
}

}  // namespace jot::frontend
