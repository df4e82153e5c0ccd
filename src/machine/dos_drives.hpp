// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drive letters of the emulated DOS and the host directories behind them. A DOS path
// (drive letter, backslashes or slashes, relative to the drive's root, which is also its
// current directory) stands for a host path inside its drive's directory, each name matched
// case-insensitively when the exact name is not there. A path whose ".." climbs above its
// drive's root names nothing, as on DOS, rather than being held at the root. A host name that
// is no DOS name is seen through its alias (machine/dos_aliases.hpp), in both directions.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "format/sjis.hpp"
#include "machine/dos_aliases.hpp"
#include "machine/dos_error.hpp"

namespace jot::machine {

class DosDrives {
  public:
    void map_drive(char letter, const std::string& host_directory);
    void set_current_drive(char letter) { current_drive_ = upper(letter); }
    char current_drive() const { return current_drive_; }
    bool has_drive(char letter) const { return drives_.contains(upper(letter)); }

    // The host path a DOS path stands for; nothing, with the reason in `error`, when its drive
    // is not mapped or it climbs above the drive's root.
    std::optional<std::string> host_path(std::string_view dos_path, DosError& error) const;

    // The DOS path of an absolute host path: on the drive whose directory holds it most
    // closely (the current drive when two hold it alike), each host name that is no DOS name
    // given as its alias, also one that is not there yet (a file to be made under it). Nothing
    // when no drive holds it, or when a name can have no alias (a control character) or is
    // longer than a host directory holds.
    std::optional<std::string> dos_path_of(std::string_view host_path) const;

    static char upper(char c) { return format::ascii_upper(c); }

  private:
    // The entry of a host directory that a DOS name stands for.
    std::string match_component(const std::string& directory, const std::string& name) const;
    // The DOS name of an entry of a host directory.
    std::optional<std::string> dos_component(const std::string& directory,
                                             const std::string& name) const;

    std::map<char, std::string> drives_;
    char current_drive_ = 'C';
    // Filled as the directories are met; an alias then stays the same for the run.
    mutable DosAliases aliases_;
};

}  // namespace jot::machine
