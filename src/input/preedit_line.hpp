// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pre-edit line on the message line. It shows the string entered so far followed by the
// mark "＿", or the candidate shown during a conversion, or a page of the candidate list. A
// short note may stand beside the mark. Inside a prompt, the prompt's label and string stand
// in front of the pre-edit, but not in front of a page, which takes the whole line.

#include <algorithm>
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
    static constexpr std::size_t kMaxPrefix = 64;

    PreEditLine(display::Screen& screen, display::LineDrawer& drawer)
        : screen_(screen), drawer_(drawer) {}

    // An empty string clears the message line.
    void show(std::span<const std::uint8_t> s) { show(s, {}); }
    // Shows the string, the mark, a blank and the note (cut to kMaxNote bytes).
    void show(std::span<const std::uint8_t> s, std::string_view note);
    void clear() { show({}); }
    // Shows a page of the candidate list: the bytes as they are, without the mark.
    void show_page(std::span<const std::uint8_t> page);

    // Sets what stands in front of the pre-edit until it is taken away (cut to kMaxPrefix
    // bytes). The bytes stay the caller's, and they must outlive the prefix.
    void set_prefix(std::span<const std::uint8_t> prefix) {
        prefix_ = prefix.first(std::min(prefix.size(), kMaxPrefix));
    }
    void clear_prefix() { prefix_ = {}; }
    std::span<const std::uint8_t> prefix() const { return prefix_; }

  private:
    display::Screen& screen_;
    display::LineDrawer& drawer_;
    std::span<const std::uint8_t> prefix_;
};

}  // namespace jot::input
