// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drive letters of the emulated DOS and the host directories behind them. A DOS path has a
// drive letter and backslashes or slashes. It starts from the drive's root when it starts with
// a separator, and otherwise from the drive's current directory, which DOS keeps for each
// drive. It stands for a host path inside its drive's directory. Each name is matched without
// regard to letter case when the exact name is not there. A path whose ".." climbs above its
// drive's root names nothing, as on DOS, rather than being held at the root. A host name that
// is no DOS name is seen through its alias (machine/dos/dos_aliases.hpp), in both directions.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/sjis.hpp"
#include "machine/dos/dos_aliases.hpp"
#include "machine/dos/dos_error.hpp"

namespace jot::machine {

class DosDrives {
  public:
    void map_drive(char letter, const std::string& host_directory);
    void set_current_drive(char letter) { current_drive_ = upper(letter); }
    char current_drive() const { return current_drive_; }
    bool has_drive(char letter) const { return drives_.contains(upper(letter)); }
    // Function 3Bh: sets the current directory of the path's drive (of the current drive when
    // the path names none). The directory need not exist yet; a file named in it is then not
    // found. Returns false when the drive is not mapped or the path climbs above its root.
    bool set_current_directory(std::string_view dos_path);
    // The path from its drive's root, as the drive's current directory gives it now
    // ("D:\NOTES\MEMO.TXT"), with the names as written. Gives nothing when the drive is not
    // mapped or the path climbs above its root.
    std::optional<std::string> full_path(std::string_view dos_path) const;

    // The host path a DOS path stands for. Gives nothing, with the reason in `error`, when the
    // path's drive is not mapped or the path climbs above the drive's root.
    std::optional<std::string> host_path(std::string_view dos_path, DosError& error) const;

    // The DOS path of an absolute host path, on the drive whose directory holds it most closely
    // (the current drive when two hold it alike). Each host name that is no DOS name appears as
    // its alias. So does a name that is not there yet (a file to be made under it). Gives
    // nothing when no drive holds the path, or when a name can have no alias (a control
    // character) or is longer than a host directory holds.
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
    // Each drive's current directory below its root, as the names of its path. No names means
    // the root.
    std::map<char, std::vector<std::string>> current_directories_;
    // Filled as the directories are met; an alias then stays the same for the run.
    mutable DosAliases aliases_;
};

}  // namespace jot::machine
