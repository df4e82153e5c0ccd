// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help screen behind F1: a fixed summary of the keys, with the program's title and the
// edition's version line. F1 or PgDn on it turns to a second page, the keys added to the editor
// since that summary was fixed, PgUp or F1 there turns back, and any other key ends it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "display/edition.hpp"
#include "display/line_drawing.hpp"
#include "machine/hardware/graphics.hpp"
#include "machine/hardware/key.hpp"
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

// The second page: its heading, the added keys on rows 2 to 10 and the same version line.
inline constexpr std::size_t kAddedKeyLineCount = 11;
using AddedKeyLines = std::array<HelpLine, kAddedKeyLineCount>;
AddedKeyLines added_key_lines(display::Edition edition);

enum class HelpPage : std::uint8_t { kKeys, kAddedKeys };

// The page a key read on the shown page turns to; nothing when the key ends the help screen.
std::optional<HelpPage> page_after(HelpPage shown, machine::Key key);

class HelpScreen {
  public:
    HelpScreen(machine::Graphics& graphics, machine::Keyboard& keyboard,
               display::LineDrawer& drawer, display::Edition edition)
        : graphics_(graphics), keyboard_(keyboard), drawer_(drawer), edition_(edition) {}

    // Shows the screen, turns its pages while their keys come, and leaves the screen cleared
    // after the first other key.
    void show();

  private:
    void draw(std::span<const HelpLine> lines);

    machine::Graphics& graphics_;
    machine::Keyboard& keyboard_;
    display::LineDrawer& drawer_;
    display::Edition edition_;
};

}  // namespace jot::shell
