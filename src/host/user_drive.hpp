// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's own drive C:. The program writes to jisyo.dic when it learns, so drive C: is a
// directory of the user's ($XDG_DATA_HOME/jot/c, or ~/.local/share/jot/c), filled on first run
// with copies of the installed data files.

#include <optional>
#include <string>
#include <vector>

namespace jot::host {

// The directory, created and filled with whatever of font\font.14, dic\jisyo.idx and
// dic\jisyo.dic it lacks, each copied whole before it takes its name. A stamp beside the
// directory (DIR.stamp) records which installed files the copies came from. When an installed
// file is newer the copy follows it: the font is copied anew, and the dictionary pair merged,
// the order the user learned carried into the new pair and the old pair kept aside (see
// dictionary_upgrade.hpp). A copy of the installed jisyo.dic kept beside the directory
// (DIR.jisyo.dic) tells the merge the lines the user learned, which keep the user's order,
// from those the copy only holds, which take the new pair's. Otherwise a copy whose size is
// not the installed file's is moved aside and copied again; a copy of the right size is the
// user's own and never overwritten.
// A dictionary pair that is not the one jot copied or merged (its index is not the recorded
// one) is the user's own: kept as it is, never merged, while it passes the dictionary check.
// Whatever the user should know of this is a line in `notes`. One jot at a time prepares the
// drive, under a lock beside it (DIR.lock). Nothing, with the reason in `error`, when the drive
// cannot be made ready.
std::optional<std::string> prepare_user_drive(const std::string& data_root, std::string& error,
                                              std::vector<std::string>& notes);

// Where the user drive lives: $XDG_DATA_HOME/jot/c, else $HOME/.local/share/jot/c.
std::optional<std::string> user_drive_directory();
// The same, with the reason in `error` when neither variable names a place for it.
std::optional<std::string> user_drive_directory(std::string& error);

// Whether the user drive's directory is there already (made by an earlier run, or the user).
bool user_drive_exists(const std::string& drive);

}  // namespace jot::host
