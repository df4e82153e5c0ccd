// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user is told about rescued texts. At start-up, the user learns which texts, kept
// from an earlier run that ended without saving, lie beside the file being opened. At the end,
// the user learns where this run's text went, or that it could not be kept.

#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_files.hpp"
#include "shell/program.hpp"

namespace jot::host {

// The host paths of the rescue files (FILE.save, FILE.save.1, ...) of the text the program
// opens under the DOS name: beside the file, or, for a new text, beside its display name in
// the current directory, where its saves and rescues go; and those of its display name in the
// root of drive C:, where a rescue goes when that directory takes nothing, that were made for
// this file (their record names it: host/rescue_origin.hpp) or carry no record to
// trust. The names match as DOS names do, in any letter case; only regular files are rescues.
std::vector<std::string> earlier_rescues(std::string_view dos_name, std::string_view display_name,
                                         const machine::DosFiles& files);

// The line for standard error at start-up; empty when there is no rescue file.
std::string earlier_rescues_note(const std::vector<std::string>& rescues);

// The same in a few words for beside the screen (UTF-8): "前回の退避: NAME", or "前回の退避 3件:
// NAME ほか" for several, NAME the first rescue's path from the current directory when it lies
// below it, else its whole path. Empty when there is no rescue file.
std::string earlier_rescues_words(const std::vector<std::string>& rescues,
                                  const std::string& current_directory);

// Words for the program, which shows them on its message line. They are in Shift-JIS, with "?"
// for a character that has no code (or a control character), and no longer than limit bytes.
std::string program_words(std::string_view utf8, std::size_t limit);
// Twice what the message line shows: the words always fit in the program's environment.
inline constexpr std::size_t kProgramNoteLimit = 160;

// The environment variable the program shows beside its opening message.
inline constexpr std::string_view kProgramNoteVariable = "JOTNOTE";

// Once the program has kept its text in the root of drive C:, writes beside it the record of
// which file it was for (the host path of the text's file). Returns false when there is none
// to write or it could not be written; the rescue is then told for every text of its name.
bool record_rescue_on_drive_c(const shell::Program::Rescue& rescue, const machine::DosFiles& files);

// The line for standard error once the display is given back; empty when nothing was modified.
std::string rescue_report(const shell::Program::Rescue& rescue, const machine::DosFiles& files);

}  // namespace jot::host
