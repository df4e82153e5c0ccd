// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Save as (Shift+F2). It asks on the message line for a name: a DOS name or path, or a host
// path as on the command line. It saves the text there with the care of a new file's first
// save: a file that has the name is replaced only when the user says so. From then on, the text
// is that file's. Save as is the way out when the file or its directory refuses a save.

#include <string_view>

#include "display/line_drawing.hpp"
#include "display/name_prompt.hpp"
#include "display/screen.hpp"
#include "edit/text_file.hpp"
#include "machine/dos/dos_files.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::shell {

class SaveAs {
  public:
    SaveAs(edit::TextFile& file, machine::DosFiles& files, display::LineDrawer& drawer,
           display::Screen& screen, machine::Keyboard& keyboard)
        : file_(file), files_(files), drawer_(drawer), screen_(screen), keyboard_(keyboard) {}

    void run();

  private:
    // The DOS path the typed name stands for, checked to be one a text can be saved under.
    bool usable_path(std::string_view typed);
    bool replace_asked(std::string_view display_name);
    void refuse_name();

    edit::TextFile& file_;
    machine::DosFiles& files_;
    display::LineDrawer& drawer_;
    display::Screen& screen_;
    machine::Keyboard& keyboard_;
    display::NameLine line_;
    edit::DosPath path_{};
};

}  // namespace jot::shell
