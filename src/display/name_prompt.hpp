// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file name typed on the message line after a question, as a DOS program's line input takes
// one: characters of typed keys and of text (a key script's, the input method's), Backspace,
// Enter to accept, Esc to cancel. The name lives in a fixed buffer; what would not fit is
// refused, a two-byte character whole.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "display/line_drawing.hpp"
#include "machine/hardware/key.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::display {

// Enough for a DOS path and most host paths; with the question it fits the message line.
inline constexpr std::size_t kNameLength = 64;

enum class NameStep : std::uint8_t { kGoOn, kAccepted, kCancelled };

class NameLine {
  public:
    void clear();
    NameStep apply(machine::Key key);
    std::string_view name() const { return {bytes_.data(), length_}; }

  private:
    void append(char c);
    void take_back();
    // A text key's lead byte went in, or was refused for want of room: its trail byte follows.
    enum class Trail : std::uint8_t { kNone, kDue, kDropped };
    // The key that follows a lead byte: true when it was the trail byte and is dealt with.
    bool took_trail(machine::Key key);

    std::array<char, kNameLength> bytes_{};
    std::size_t length_ = 0;
    Trail trail_ = Trail::kNone;
};

// Shows the question and the name as typed until Enter or Esc; the name on Enter (not empty),
// nothing on Esc. The message line is left as the last key left it.
std::optional<std::string_view> ask_name(std::string_view question, NameLine& line,
                                         LineDrawer& drawer, machine::Keyboard& keyboard);

}  // namespace jot::display
