// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text file's host form, set up before the program starts: which host file the text is,
// the encoding the options and the locale choose for it, and the refusal of a file that holds
// what the program's Shift-JIS cannot. Also what the user is told at the end about a text that
// its file's encoding could not hold.

#include <optional>
#include <string>
#include <string_view>

#include "machine/dos/dos_files.hpp"

namespace jot::host {

// Gives the DOS layer the text the program opens under the DOS name (machine/host/host_text.hpp).
// False when the file holds characters or bytes the program cannot be given: they are named on
// err (appended to, for standard error), by the name the user gave, and the program must not
// start.
bool set_up_text_file(const std::string& dos_name, std::string_view shown_name,
                      machine::EncodingChoice choice, machine::DosFiles& files, std::string& err);

// What holds a host file back from being the program's text, told by the name the user gave
// (as set_up_text_file names it). Gives nothing when the file can be given to the program. The
// page checks a text so before it keeps it in place of the one it has.
std::optional<std::string> text_file_refusal(const std::string& host_path,
                                             std::string_view shown_name,
                                             machine::EncodingChoice choice);

// What holds the file back, for standard error.
std::string unfit_text_message(std::string_view shown_name, const machine::TextProblems& problems);

// The lines for standard error once the display is given back. They say that the last save
// could not write the text in its file's encoding, or that the rescue kept it in Shift-JIS,
// and why. They are empty when neither happened.
std::string text_form_notes(const machine::DosFiles& files, std::string_view shown_name);

}  // namespace jot::host
