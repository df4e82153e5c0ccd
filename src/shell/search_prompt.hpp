// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt on the message line that asks for a search string or a replacement. It shows its
// label, the string typed so far and the mark ＿. The string is typed in the current input
// mode: in kana mode the pre-edit and the conversion run inside the prompt and insert into its
// string.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "edit/insert_target.hpp"
#include "edit/search.hpp"
#include "input/modes.hpp"
#include "input/preedit.hpp"
#include "input/preedit_line.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::shell {

class SearchPrompt final : public edit::InsertTarget {
  public:
    static constexpr std::size_t kMaxLabel = 16;

    SearchPrompt(machine::Keyboard& keyboard, display::LineDrawer& drawer, display::Screen& screen,
                 input::PreEdit& preedit, input::PreEditLine& preedit_line,
                 const input::Modes& modes)
        : keyboard_(keyboard),
          drawer_(drawer),
          screen_(screen),
          preedit_(preedit),
          preedit_line_(preedit_line),
          modes_(modes) {}

    // Asks with the label (cut to kMaxLabel bytes) until Enter or Esc. Enter returns the
    // string, which is empty when nothing was typed. Esc returns nothing. The message line is
    // cleared either way. The string stays valid until the next ask.
    std::optional<std::span<const std::uint8_t>> ask(std::string_view label);

    // Whole characters go in while they fit; the rest is refused.
    void insert(std::span<const std::uint8_t> s) override;

  private:
    enum class Next { kContinue, kEnter, kEsc };

    Next handle(machine::Key key);
    Next typed(std::uint8_t c);
    Next insert_text(std::uint8_t c);
    void backspace();
    void show();
    std::span<const std::uint8_t> line() const { return {line_.data(), label_length_ + length_}; }

    machine::Keyboard& keyboard_;
    display::LineDrawer& drawer_;
    display::Screen& screen_;
    input::PreEdit& preedit_;
    input::PreEditLine& preedit_line_;
    const input::Modes& modes_;

    // The label and the string behind it, as the line shows them in front of the mark.
    std::array<std::uint8_t, kMaxLabel + edit::kSearchStringSize> line_{};
    std::size_t label_length_ = 0;
    std::size_t length_ = 0;  // of the string
};

}  // namespace jot::shell
