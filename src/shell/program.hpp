// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor as one program object: every subsystem, composed over the machine it runs on.
// run() is the program's entry. It makes the start-up checks in their fixed order, runs the
// editing, and ends normally.

#include <memory>
#include <span>
#include <string>

#include "display/edition.hpp"
#include "machine/machine.hpp"

namespace jot::text {
class TextModel;
class UndoLog;
}  // namespace jot::text
namespace jot::display {
class Screen;
}

namespace jot::shell {

// The editing state, read-only, for tests and fuzzers that check its invariants between keys.
struct ProgramState {
    const text::TextModel& model;
    const display::Screen& screen;
    const text::UndoLog& undo_log;
};

class Program {
  public:
    Program(machine::Machine& machine, display::Edition edition);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // args[0] is the program's own DOS path, args[1] the file to open or create. Returns the
    // exit status.
    int run(std::span<const std::string> args);

    // Called after the keys ended without the user (a hang-up, a window gone). Writes a
    // modified text beside its file (or on drive C:), never over another file.
    struct Rescue {
        bool modified = false;  // there was something to keep
        std::string dos_name;   // where it went; empty when it could not be kept
        std::string text_path;  // the DOS path of the text's own file, where its saves go
    };
    Rescue rescue_text();

    // Valid for the program's lifetime; meant to be read while the program waits for a key.
    ProgramState inspect() const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace jot::shell
