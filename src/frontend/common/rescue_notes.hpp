#pragma once
// What the user is told about rescued texts: at start-up, which texts kept from an earlier run
// that ended without saving lie beside the file being opened; at the end, where this run's
// text went or that it could not be kept.

#include <string>
#include <vector>

#include "machine/dos_files.hpp"
#include "shell/program.hpp"

namespace jot::frontend {

// The rescue files (FILE.save, FILE.save.1, ...) beside a host file, and those of its name in
// the root of drive C:, where a rescue goes when the file's own directory takes nothing.
std::vector<std::string> earlier_rescues(const std::string& host_file, const std::string& c_drive);

// The line for standard error at start-up; empty when there is no rescue file.
std::string earlier_rescues_note(const std::vector<std::string>& rescues);

// The line for standard error once the display is given back; empty when nothing was modified.
std::string rescue_report(const shell::Program::Rescue& rescue, const machine::DosFiles& files);

}  // namespace jot::frontend
