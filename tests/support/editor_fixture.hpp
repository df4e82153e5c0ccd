// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's parts wired over an emulated machine as the program wires them, with drive C:
// a test's own directory (the font written there, the dictionary pair left to the test) and
// keys typed from a key script. type() hands each key to the character-key handling, as the
// main loop does with every key its table does not name, so that the pre-edit line and the
// conversion read their own keys from the script; the main loop's own keys are not taken.
// run() gives the keys to the main loop itself, its own keys and all.

#include <cstdint>
#include <string>
#include <string_view>

#include "format/exit_status.hpp"
#include "machine/machine.hpp"
#include "shared/discard_console.hpp"
#include "shared/own_machine.hpp"
#include "shell/editor_parts.hpp"
#include "support/dictionary_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {

class Editor : private shared::OwnMachine, public shell::EditorParts {
  public:
    // Maps the directory as drive C: and writes font\font.14 there when it has none.
    explicit Editor(const TempDir& drive, const machine::MachineSettings& settings = {});
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The start-up steps the editing needs: the font, the dictionary under c:\dic, the text
    // buffer with an empty text on the graphics screen.
    StepResult start();

    // Types the keys of a key script (frontend::parse_key_script) until it runs out. A pre-edit
    // still open then is abandoned as it stands: the next call starts with the main loop.
    void type(std::string_view script);
    // Runs the main loop on the keys of a key script until they run out: the main loop's own
    // keys are taken too.
    void run(std::string_view script);
    // Writes C:\MEMO.TXT and opens it, as the program opens the file it is given: nothing to
    // undo, kana mode.
    void open(std::string_view bytes);

    // Whether the script ran out while the pre-edit line (or its candidate choice) was still
    // waiting for a key.
    bool preedit_open() const { return preedit_open_; }

    // The text's bytes (Shift-JIS), without the end mark.
    std::string text() const;
    // The message line as the screen shows it (UTF-8, "" when clear).
    std::string message_line();

  private:
    const TempDir& drive_;
    shared::DiscardConsole discard_;
    bool preedit_open_ = false;
};

}  // namespace jot::test
