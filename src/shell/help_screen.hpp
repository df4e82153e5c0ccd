// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help screen behind F1: a fixed summary of the keys, with the program's title and the
// edition's version line, shown until any key is pressed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/edition.hpp"
#include "display/line_drawing.hpp"
#include "machine/hardware/graphics.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::shell {

struct HelpLine {
    std::int16_t row;       // screen row the line is drawn on
    std::string_view text;  // Shift-JIS, at most 79 bytes
};

// The title, the keys and, last, the edition's version line, in the order they are drawn.
inline constexpr std::size_t kHelpLineCount = 10;
using HelpLines = std::array<HelpLine, kHelpLineCount>;
HelpLines help_lines(display::Edition edition);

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
