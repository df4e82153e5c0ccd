// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/editor_parts.hpp"

#include <algorithm>

namespace jot::shell {

// Members are built in the order the struct declares them, whatever the order of this list. Each
// part keeps to that order by taking only parts declared above it, so a new part must be declared
// below those it uses.
EditorParts::EditorParts(machine::Machine& m, display::Edition edition,
                         const input::Modes& initial_modes)
    : machine(m),
      screen(m.graphics(), m.video(), model),
      font(m.files(), m.arena(), m.video(), m.console(), edition),
      drawer(screen, font, model),
      movement(model, screen, drawer),
      editing(model, movement, screen, drawer, m.keyboard(), m.indicators(), &undo_log),
      undo_redo(model, undo_log, movement, editing, screen, drawer),
      file(model, movement, screen, drawer, m.files(), m.console(), m.keyboard()),
      modes(initial_modes),
      dictionary(m.files(), m.arena(), m.console()),
      user_dictionary(m.files(), m.arena()),
      preedit_line(screen, drawer),
      conversion(dictionary, editing, m.keyboard(), preedit_line, modes),
      preedit(editing, m.keyboard(), preedit_line, conversion),
      registration(dictionary, user_dictionary, editing, m.keyboard(), preedit_line, modes),
      typing(model, movement, editing, preedit, modes, m.keyboard()),
      help(m.graphics(), m.keyboard(), drawer, edition),
      match_view(model, movement, screen),
      region(model, screen, editing, match_view, m.clipboard()),
      search_prompt(m.keyboard(), drawer, screen, preedit, preedit_line, modes),
      search({m.keyboard(), model, screen, drawer, editing, match_view, search_prompt}),
      save_as(file, m.files(), drawer, screen, m.keyboard()),
      main_loop({m.bios(), m.indicators(), m.keyboard(), model, screen, drawer, movement, editing,
                 file, typing, help, modes, search, undo_redo, save_as, region}) {
    conversion.set_user_dictionary(user_dictionary);
    // The registration is built after the conversion, so it cannot be handed to the conversion's
    // constructor and is linked here instead.
    conversion.set_registration(registration.outermost());
}

bool EditorParts::allocate_text_memory() {
    machine::MemoryArena& arena = machine.arena();
    // The text buffer is asked for first because nothing works without it. An arena too small
    // gives an empty span, which has_buffer() then tells apart.
    model.attach_buffer(arena.allocate(text::kTextBufferSize));
    if (!model.has_buffer()) return false;
    // This block comes whole or as an empty span, and its result is not checked: a shortage here
    // does not stop the start-up.
    region.attach(arena.allocate(text::kTextCapacity));
    // With less memory left than the log's size, the log takes what there is. Fewer steps can
    // then be undone, and none when nothing is left.
    undo_log.attach(arena.allocate(std::min(text::kUndoLogSize, arena.available())));
    // Success promises the text buffer alone, since the region's block and the undo log may both
    // be empty.
    return true;
}

}  // namespace jot::shell
