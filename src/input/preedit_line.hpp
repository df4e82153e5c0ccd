// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pre-edit line on the message line: the string entered so far followed by the mark "＿",
// or the candidate shown during a conversion; a short note may stand beside the mark.

#include <cstdint>
#include <span>
#include <string_view>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"

namespace jot::input {

class PreEditLine {
  public:
    static constexpr std::size_t kMaxShown = 64;
    static constexpr std::size_t kMaxNote = 32;

    PreEditLine(display::Screen& screen, display::LineDrawer& drawer)
        : screen_(screen), drawer_(drawer) {}

    // An empty string clears the message line.
    void show(std::span<const std::uint8_t> s) { show(s, {}); }
    // The string, the mark, a blank and the note (cut to kMaxNote bytes).
    void show(std::span<const std::uint8_t> s, std::string_view note);
    void clear() { show({}); }

  private:
    display::Screen& screen_;
    display::LineDrawer& drawer_;
};

}  // namespace jot::input
