// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main loop. It reads one key at a time and dispatches it by the key table. Before each
// wait it lights the indicators and marks the wait to the BIOS extension. It owns the save and
// exit prompts, the switches of the two flags and the text size message, and it hands undo and
// redo on.

#include <cstdint>
#include <string_view>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "edit/editing.hpp"
#include "edit/movement.hpp"
#include "edit/region.hpp"
#include "edit/text_file.hpp"
#include "edit/undo_redo.hpp"
#include "input/modes.hpp"
#include "machine/hardware/bios_extension.hpp"
#include "machine/hardware/indicators.hpp"
#include "machine/hardware/keyboard.hpp"
#include "shell/help_screen.hpp"
#include "shell/save_as.hpp"
#include "shell/search_commands.hpp"
#include "shell/typing.hpp"
#include "text/text_model.hpp"

namespace jot::shell {

struct MainLoopParts {
    machine::BiosExtension& bios;
    machine::Indicators& indicators;
    machine::Keyboard& keyboard;
    text::TextModel& model;
    display::Screen& screen;
    display::LineDrawer& drawer;
    edit::Movement& movement;
    edit::Editing& editing;
    edit::TextFile& file;
    shell::Typing& typing;
    HelpScreen& help;
    input::Modes& modes;
    SearchCommands& search;
    edit::UndoRedo& undo_redo;
    SaveAs& save_as;
    edit::Region& region;
};

class MainLoop {
  public:
    explicit MainLoop(const MainLoopParts& parts) : p_(parts) {}

    // Returns when the user ends the editing.
    void run();

  private:
    enum class Outcome { kContinue, kEnd };

    Outcome dispatch(machine::Key key);
    bool region_key(machine::Key key);
    void show_indicators();
    void save_prompt();
    Outcome end_of_editing();
    void show_text_size();
    void show_message(std::string_view message);
    std::uint8_t read_answer();

    MainLoopParts p_;
};

}  // namespace jot::shell
