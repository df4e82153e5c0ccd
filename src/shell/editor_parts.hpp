// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's subsystems composed over one machine, each built after what it uses. The program
// runs them; tests and benchmarks drive them part by part, wired the same way.

#include "display/edition.hpp"
#include "display/font.hpp"
#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "edit/editing.hpp"
#include "edit/match_view.hpp"
#include "edit/movement.hpp"
#include "edit/region.hpp"
#include "edit/text_file.hpp"
#include "edit/undo_redo.hpp"
#include "input/conversion.hpp"
#include "input/dictionary.hpp"
#include "input/modes.hpp"
#include "input/preedit.hpp"
#include "input/preedit_line.hpp"
#include "input/registration_levels.hpp"
#include "machine/machine.hpp"
#include "shell/help_screen.hpp"
#include "shell/main_loop.hpp"
#include "shell/save_as.hpp"
#include "shell/search_commands.hpp"
#include "shell/search_prompt.hpp"
#include "shell/typing.hpp"
#include "text/text_model.hpp"
#include "text/undo_log.hpp"

namespace jot::shell {

struct EditorParts {
    EditorParts(machine::Machine& m, display::Edition edition, const input::Modes& initial_modes);
    EditorParts(const EditorParts&) = delete;
    EditorParts& operator=(const EditorParts&) = delete;

    // Takes the start-up's memory from the machine's arena: the text buffer first, then the
    // region clipboard (as large as a text), then the undo log (what is left, up to its size).
    // Returns false, and takes nothing more, when the text buffer does not fit.
    bool allocate_text_memory();

    // Member order is construction order.
    machine::Machine& machine;
    text::TextModel model;
    text::UndoLog undo_log;
    display::Screen screen;
    display::Font font;
    display::LineDrawer drawer;
    edit::Movement movement;
    edit::Editing editing;
    edit::UndoRedo undo_redo;
    edit::TextFile file;
    input::Modes modes;
    input::Dictionary dictionary;
    input::UserDictionary user_dictionary;
    input::PreEditLine preedit_line;
    input::Conversion conversion;
    input::PreEdit preedit;
    // The registration prompts with their own pre-edits and conversions: the word is typed
    // while the text's pre-edit waits for it.
    input::RegistrationLevels registration;
    shell::Typing typing;
    HelpScreen help;
    edit::MatchView match_view;
    edit::Region region;
    SearchPrompt search_prompt;
    SearchCommands search;
    SaveAs save_as;
    MainLoop main_loop;
};

}  // namespace jot::shell
