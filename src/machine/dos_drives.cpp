/*
 * Translates paths between DOS drives and host directories. Towards the host, the DOS path is
 * first split into plain names, then each name is looked up below the drive's directory, one level
 * at a time. The way back picks the mapped directory that holds the host path most closely and
 * turns the rest into a DOS path. Both ways rely on map_drive having cut trailing slashes.
 */
#include "machine/dos_drives.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace jot::machine {
namespace {

struct ParsedPath {
    char drive = 0;
    bool climbs_above_root = false;
    std::vector<std::string> components;
};

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Works on the text alone, before any host directory is looked at: D:\A\..\B gives drive D and the
// single name B. Without a drive letter the current drive is taken.
ParsedPath parse_dos_path(std::string_view path, char current_drive) {
    ParsedPath parsed;
    parsed.drive = current_drive;
    if (path.size() >= 2 && path[1] == ':') {
        parsed.drive = DosDrives::upper(path[0]);
        path.remove_prefix(2);
    }
    std::string component;
    auto flush = [&] {
        if (component == "..") {
            if (parsed.components.empty()) {
                // Stays set whatever follows, so ..\A is refused although a name comes after the
                // climb.
                parsed.climbs_above_root = true;
            } else {
                parsed.components.pop_back();
            }
        } else if (!component.empty() && component != ".") {
            parsed.components.push_back(component);
        }
        component.clear();
    };
    for (char c : path) {
        if (is_separator(c)) {
            flush();
        } else {
            component.push_back(c);
        }
    }
    // The last name has no separator after it to flush it.
    flush();
    return parsed;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (DosDrives::upper(a[i]) != DosDrives::upper(b[i])) return false;
    }
    return true;
}

// The name of the entry of directory dir that matches name: the exact name if it exists, else
// the first that differs only in letter case, else name itself (for a file yet to be created).
std::string match_component(const std::string& dir, const std::string& name) {
    struct stat st;
    // lstat does not follow links, so a symbolic link that leads nowhere still counts as an exact
    // match.
    if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return name;
    std::string found = name;
    while (const dirent* entry = ::readdir(d)) {
        if (same_ignoring_case(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// How much of host_path the directory holds: its length when host_path is the directory or
// lies below it, else nothing.
std::optional<std::size_t> held_length(std::string_view directory, std::string_view host_path) {
    // The root needs its own case, since its slash is also the separator the check below looks
    // for. A length of 0 makes it the loosest match of all.
    if (directory == "/")
        return host_path.starts_with('/') ? std::optional<std::size_t>(0) : std::nullopt;
    if (!host_path.starts_with(directory)) return std::nullopt;
    // The match must end at a whole name: /home/a holds /home/a/x but not /home/ab.
    if (host_path.size() == directory.size() || host_path[directory.size()] == '/')
        return directory.size();
    return std::nullopt;
}

}  // namespace

void DosDrives::map_drive(char letter, const std::string& host_directory) {
    std::string dir = host_directory;
    // Stops at one character, so the root stays "/".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    drives_[upper(letter)] = dir;
}

std::optional<std::string> DosDrives::host_path(std::string_view dos_path, DosError& error) const {
    const ParsedPath parsed = parse_dos_path(dos_path, current_drive_);
    const auto drive = drives_.find(parsed.drive);
    if (drive == drives_.end() || parsed.climbs_above_root) {
        error = DosError::kPathNotFound;
        return std::nullopt;
    }
    std::string host = drive->second;
    for (const std::string& component : parsed.components) {
        // Each name is looked up in the directory matched so far, in its host spelling. Where that
        // directory does not exist, the names are kept as given.
        const std::string base = host.empty() ? "/" : host;
        host = (host == "/" ? "" : host) + "/" + match_component(base, component);
    }
    return host.empty() ? std::string("/") : host;
}

std::optional<std::string> DosDrives::dos_path_of(std::string_view host_path) const {
    std::optional<char> best;
    std::size_t best_length = 0;
    for (const auto& [letter, directory] : drives_) {
        const auto length = held_length(directory, host_path);
        if (!length) continue;
        const bool closer = !best || *length > best_length;
        // When neither of two equal matches is the current drive, the lower letter stays, as the
        // map is walked in letter order.
        const bool tie_on_current = best && *length == best_length && letter == current_drive_;
        if (closer || tie_on_current) {
            best = letter;
            best_length = *length;
        }
    }
    if (!best) return std::nullopt;
    std::string dos{*best, ':', '\\'};
    std::string_view rest = host_path.substr(best_length);
    while (rest.starts_with('/'))
        rest.remove_prefix(1);
    for (char c : rest)
        dos.push_back(c == '/' ? '\\' : c);
    return dos;
}

}  // namespace jot::machine
