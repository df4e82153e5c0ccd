// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/editor_parts.hpp"

namespace jot::shell {

EditorParts::EditorParts(machine::Machine& m, display::Edition edition,
                         const input::Modes& initial_modes)
    : machine(m),
      screen(m.graphics(), m.video(), model),
      font(m.files(), m.arena(), m.video(), m.console(), edition),
      drawer(screen, font, model),
      movement(model, screen, drawer),
      editing(model, movement, screen, drawer, m.keyboard(), m.indicators()),
      file(model, movement, screen, drawer, m.files(), m.console(), m.keyboard()),
      modes(initial_modes),
      dictionary(m.files(), m.arena(), m.console()),
      preedit_line(screen, drawer),
      conversion(dictionary, editing, m.keyboard(), preedit_line, modes),
      preedit(editing, m.keyboard(), preedit_line, conversion),
      typing(model, movement, editing, preedit, modes, m.keyboard()),
      help(m.graphics(), m.keyboard(), drawer, edition),
      main_loop({m.bios(), m.indicators(), m.keyboard(), model, screen, drawer, movement, editing,
                 file, typing, help, modes}) {}

}  // namespace jot::shell
