// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/dos/dos_drives.hpp"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <vector>

#include "format/dos_name.hpp"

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

using CurrentDirectories = std::map<char, std::vector<std::string>>;

// A path that does not start at its drive's root starts at the drive's current directory.
ParsedPath parse_dos_path(std::string_view path, char current_drive,
                          const CurrentDirectories& current_directories) {
    ParsedPath parsed;
    parsed.drive = current_drive;
    if (path.size() >= 2 && path[1] == ':') {
        parsed.drive = DosDrives::upper(path[0]);
        path.remove_prefix(2);
    }
    if (path.empty() || !is_separator(path.front())) {
        const auto current = current_directories.find(parsed.drive);
        if (current != current_directories.end()) parsed.components = current->second;
    }
    std::string component;
    auto flush = [&] {
        if (component == "..") {
            if (parsed.components.empty()) {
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

bool exists(const std::string& host) {
    struct stat st;
    return ::lstat(host.c_str(), &st) == 0;
}

// The names in a host directory; none when it cannot be read.
std::vector<std::string> entries_of(const std::string& directory) {
    std::vector<std::string> names;
    DIR* d = ::opendir(directory.c_str());
    if (d == nullptr) return names;
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
    return names;
}

// A directory's path joined with the name of one of its entries.
std::string joined(const std::string& directory, std::string_view name) {
    return (directory == "/" ? "" : directory) + "/" + std::string(name);
}

// How much of host_path the directory holds: the directory's length when host_path is the
// directory or lies below it, else nothing.
std::optional<std::size_t> held_length(std::string_view directory, std::string_view host_path) {
    if (directory == "/")
        return host_path.starts_with('/') ? std::optional<std::size_t>(0) : std::nullopt;
    if (!host_path.starts_with(directory)) return std::nullopt;
    if (host_path.size() == directory.size() || host_path[directory.size()] == '/')
        return directory.size();
    return std::nullopt;
}

}  // namespace

void DosDrives::map_drive(char letter, const std::string& host_directory) {
    std::string dir = host_directory;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    drives_[upper(letter)] = dir;
}

bool DosDrives::set_current_directory(std::string_view dos_path) {
    ParsedPath parsed = parse_dos_path(dos_path, current_drive_, current_directories_);
    if (!drives_.contains(parsed.drive) || parsed.climbs_above_root) return false;
    current_directories_[parsed.drive] = std::move(parsed.components);
    return true;
}

std::optional<std::string> DosDrives::full_path(std::string_view dos_path) const {
    const ParsedPath parsed = parse_dos_path(dos_path, current_drive_, current_directories_);
    if (!drives_.contains(parsed.drive) || parsed.climbs_above_root) return std::nullopt;
    std::string full{parsed.drive, ':'};
    for (const std::string& component : parsed.components)
        full += "\\" + component;
    if (parsed.components.empty()) full += '\\';
    return full;
}

std::optional<std::string> DosDrives::host_path(std::string_view dos_path, DosError& error) const {
    const ParsedPath parsed = parse_dos_path(dos_path, current_drive_, current_directories_);
    const auto drive = drives_.find(parsed.drive);
    if (drive == drives_.end() || parsed.climbs_above_root) {
        error = DosError::kPathNotFound;
        return std::nullopt;
    }
    std::string host = drive->second.empty() ? std::string("/") : drive->second;
    for (const std::string& component : parsed.components)
        host = joined(host, match_component(host, component));
    return host;
}

// The entry is tried in this order: the exact name if it is there; an alias known already
// (without reading the directory); the first entry that differs only in letter case; an alias
// of a long name that has appeared since. A name that matches nothing stands for itself (a
// file yet to be created).
std::string DosDrives::match_component(const std::string& directory,
                                       const std::string& name) const {
    if (exists(joined(directory, name))) return name;
    if (auto long_name = aliases_.long_name_of(directory, name)) return *long_name;
    const std::vector<std::string> entries = entries_of(directory);
    for (const std::string& entry : entries) {
        if (same_ignoring_case(entry, name)) return entry;
    }
    aliases_.learn(directory, entries);
    return aliases_.long_name_of(directory, name).value_or(name);
}

// A long name that is not there yet is given its alias now, so that the program can make the
// file under it. A name longer than a host directory can hold gets no alias.
std::optional<std::string> DosDrives::dos_component(const std::string& directory,
                                                    const std::string& name) const {
    if (format::valid_dos_name(name)) return name;
    if (auto alias = aliases_.alias_of(directory, name)) return alias;
    const std::vector<std::string> entries = entries_of(directory);
    aliases_.learn(directory, entries);
    if (auto alias = aliases_.alias_of(directory, name)) return alias;
    if (exists(joined(directory, name)) || name.size() > NAME_MAX) return std::nullopt;
    return aliases_.reserve(directory, entries, name);
}

std::optional<std::string> DosDrives::dos_path_of(std::string_view host_path) const {
    std::optional<char> best;
    std::size_t best_length = 0;
    for (const auto& [letter, directory] : drives_) {
        const auto length = held_length(directory, host_path);
        if (!length) continue;
        const bool closer = !best || *length > best_length;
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
    std::string directory = drives_.at(*best);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('/'), rest.size());
        const std::string name(rest.substr(0, end));
        if (!name.empty()) {
            const auto shown = dos_component(directory, name);
            if (!shown) return std::nullopt;
            dos += *shown;
            directory = joined(directory, name);
        }
        if (end < rest.size()) dos.push_back('\\');
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return dos;
}

}  // namespace jot::machine
