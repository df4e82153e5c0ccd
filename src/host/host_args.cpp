// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/host_args.hpp"

#include <array>
#include <filesystem>
#include <system_error>

#include "edit/text_file.hpp"
#include "format/cp932.hpp"
#include "format/dos_name.hpp"
#include "format/sjis.hpp"
#include "format/utf8.hpp"
#include "shell/file_names.hpp"

namespace jot::host {
namespace {

namespace fs = std::filesystem;

// The drive letters a deep directory may take. A: and B: are the floppies', and Z: is the
// host's root. The highest free letter is taken, away from the drives a user maps.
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
// working directory has an entry of exactly that name. Any other name is a host file's, there
// or yet to be made.
bool names_host_file(const std::string& arg) {
    if (arg.find('/') != std::string::npos) return true;
    if (arg.empty() || format::valid_dos_name(arg)) return false;
    return host_entry_exists(arg) || !written_the_dos_way(arg);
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
    auto dos = files.dos_path_of(host);
    if (dos && dos->size() >= edit::kSavePathSize) {
        if (auto own = on_a_drive_of_its_own(host, files)) return own;
    }
    return dos;
}

// A new file of a long name is made in the directory the argument names: the program's current
// directory, set from the argument. It is made under the alias that directory gives the name,
// and that alias must not name a file there already.
std::optional<std::string> dos_path_for_new_long_name(const std::string& host,
                                                      machine::DosFiles& files) {
    auto dos = dos_path_within_save_path(host, files);
    if (!dos || files.get_attributes(*dos)) return std::nullopt;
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

namespace {

// Shift-JIS as UTF-8. Gives nothing for a byte or pair to which code page 932 gives no
// character.
std::optional<std::string> utf8_of_sjis(std::string_view sjis) {
    std::string utf8;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        auto code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(sjis[i]));
        if (format::is_lead_byte(static_cast<std::uint8_t>(code)) && i + 1 < sjis.size())
            code = static_cast<std::uint16_t>(code << 8 | static_cast<std::uint8_t>(sjis[++i]));
        const auto character = format::cp932_character(code);
        if (!character) return std::nullopt;
        std::array<char, 4> bytes{};
        utf8.append(bytes.data(), format::encode_utf8(*character, bytes));
    }
    return utf8;
}

}  // namespace

std::optional<std::string> TypedNames::dos_path_of(std::string_view typed) {
    const auto name = utf8_of_sjis(typed);
    if (!name) return std::nullopt;
    if (!names_host_file(*name)) return std::string(typed);
    fs::path path(*name);
    if (path.is_relative()) {
        const auto current = files_.host_path(std::string{files_.current_drive(), ':'});
        if (!current) return std::nullopt;
        path = fs::path(*current) / path;
    }
    const std::string host = host_path_of_argument(path.string());
    if (fs::path(host).filename().empty()) return std::nullopt;
    return dos_path_within_save_path(host, files_);
}

bool enter_directory_of(const std::string& dos_path, machine::DosFiles& files) {
    const auto cut = dos_path.find_last_of("\\:");
    if (cut == std::string::npos) return true;
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        if (!files.has_drive(dos_path[0])) return false;
        files.set_current_drive(dos_path[0]);
    }
    // "D:" alone leaves the drive's current directory as it is; "D:\" is its root.
    const std::string directory = dos_path.substr(0, cut + 1);
    if (directory.size() == 2 && directory[1] == ':') return true;
    return files.set_current_directory(directory);
}

std::string path_from_its_directory(const std::string& dos_path, const machine::DosFiles& files) {
    const std::size_t start = dos_path.size() >= 2 && dos_path[1] == ':' ? 2 : 0;
    const std::size_t cut = dos_path.find_last_of("\\/");
    const bool from_root =
        start < dos_path.size() && (dos_path[start] == '\\' || dos_path[start] == '/');
    // The name itself stays as written: only the directories are read from the root.
    if (cut == std::string::npos || cut < start || from_root || cut + 1 == dos_path.size())
        return dos_path;
    const auto directory = files.full_path(dos_path.substr(0, cut));
    if (!directory) return dos_path;
    return *directory + (directory->ends_with('\\') ? "" : "\\") + dos_path.substr(cut + 1);
}

std::string host_name_of_text(const std::string& dos_path, const machine::DosFiles& files) {
    // A new file is made under its bare name in the current directory.
    const std::string_view bare = shell::display_name_of(dos_path);
    const auto host =
        files.get_attributes(dos_path) ? files.host_path(dos_path) : files.host_path(bare);
    return host ? fs::path(*host).filename().string() : std::string(bare);
}

}  // namespace jot::host
