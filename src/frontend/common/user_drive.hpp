#pragma once
// The user's own drive C:. The program writes to jisyo.dic when it learns, so drive C: is a
// directory of the user's ($XDG_DATA_HOME/jot/c, or ~/.local/share/jot/c), filled on first run
// with copies of the installed data files.

#include <optional>
#include <string>

namespace jot::frontend {

// The directory, created and filled with whatever of font\font.14, dic\jisyo.idx and
// dic\jisyo.dic it lacks (files already there are never overwritten); nothing, with the reason
// in `error`, when that cannot be done.
std::optional<std::string> prepare_user_drive(const std::string& data_root, std::string& error);

// Where the user drive lives: $XDG_DATA_HOME/jot/c, else $HOME/.local/share/jot/c.
std::optional<std::string> user_drive_directory();

}  // namespace jot::frontend
