#pragma once
// The help screen behind F1: a fixed summary of the keys, with the program's title and the
// edition's version line, shown until any key is pressed.

#include "display/edition.hpp"
#include "display/line_drawing.hpp"
#include "machine/graphics.hpp"
#include "machine/keyboard.hpp"

namespace jot::shell {

class HelpScreen {
  public:
    HelpScreen(machine::Graphics& graphics, machine::Keyboard& keyboard,
               display::LineDrawer& drawer, display::Edition edition)
        : graphics_(graphics), keyboard_(keyboard), drawer_(drawer), edition_(edition) {}

    // Shows the screen, waits for a key and leaves the screen cleared.
    void show();

  private:
    machine::Graphics& graphics_;
    machine::Keyboard& keyboard_;
    display::LineDrawer& drawer_;
    display::Edition edition_;
};

}  // namespace jot::shell
