// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program arguments given as host paths. An argument names a host file when it has a "/", or
// when it is a bare name that is no DOS name (of a host file there or yet to be made). A name
// with a backslash or a drive letter is a DOS path, unless the working directory has an entry
// of exactly that name. A host file reaches the program as the DOS path of that same file, on
// the drive that holds it: on drive D: inside the working directory, and anywhere else through
// drive Z:, the host's root. Long names appear as their aliases. Relative paths, "..", and
// directories that are symbolic links are resolved as the host would resolve them when opening
// the file. The file's own name is kept, even when it is a link. A directory too deep for the
// program's save path gets a drive letter of its own, as DOS's SUBST gives one.

#include <optional>
#include <string>
#include <string_view>

#include "machine/dos/dos_files.hpp"

namespace jot::host {

inline constexpr char kHostRootDrive = 'Z';
inline constexpr char kWorkingDrive = 'D';

// The host path a command-line argument names: absolute, its directory resolved.
std::string host_path_of_argument(const std::string& arg);

// The argument as the program is to see it. An argument that names a host file becomes that
// file's DOS path. Any other argument (a DOS name, a path written the DOS way) is passed on as
// it is. A file not there yet, whose name is no DOS name, is given the alias it is to be made
// under in its directory. Gives nothing when the host file's name, or the name of one of its
// directories, can have no DOS name (a control character, or longer than a directory holds).
// Gives nothing too when the alias of a new file names another file there.
std::optional<std::string> dos_path_for_argument(const std::string& arg, machine::DosFiles& files);

// The names the user types into the program (the name a text is saved as). They are read as
// the command line's arguments are. A relative host path goes from the program's current
// directory, where its bare names go. The program types Shift-JIS; a host path is the name in
// UTF-8.
class TypedNames : public machine::UserNames {
  public:
    explicit TypedNames(machine::DosFiles& files) : files_(files) {}
    std::optional<std::string> dos_path_of(std::string_view typed) override;

  private:
    machine::DosFiles& files_;
};

// Makes the directory of the file's DOS path the current drive and directory, because the
// program is to start in it. A new text's bare name is then made where the argument named it.
// A path without a directory leaves them as they are. Returns false when the path's drive is
// not mapped or the path climbs above its drive's root; the current directory then stays.
bool enter_directory_of(const std::string& dos_path, machine::DosFiles& files);

// The file's DOS path, as it is to be handed to a program that enter_directory_of starts in the
// file's directory. A path that does not start at its drive's root (`work\MEMO.TXT`) gets its
// directories from the root, as the current directory gives them before the program starts;
// its name stays as it is. Any other path (a bare name, a path from the root, a path naming no
// file) stays as it is.
std::string path_from_its_directory(const std::string& dos_path, const machine::DosFiles& files);

// The host's name of the file the program edits under a DOS path, for the front ends to show:
// the file's own, or for a new file the name it will be made under.
std::string host_name_of_text(const std::string& dos_path, const machine::DosFiles& files);

}  // namespace jot::host
