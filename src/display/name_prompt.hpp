// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file name typed on the message line after a question, the way a DOS program's line input
// takes one. It takes the characters of typed keys and of text (a key script's, the input
// method's), Backspace, Enter to accept and Esc to cancel. The name lives in a fixed buffer.
// What would not fit is refused, and a two-byte character is refused whole.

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
    // After a text key's lead byte, its trail byte follows. kDue: the lead byte went in.
    // kDropped: the lead byte was refused for want of room.
    enum class Trail : std::uint8_t { kNone, kDue, kDropped };
    // Takes the key that follows a lead byte. Returns true when that key was the trail byte and
    // has been dealt with.
    bool took_trail(machine::Key key);

    std::array<char, kNameLength> bytes_{};
    std::size_t length_ = 0;
    Trail trail_ = Trail::kNone;
};

// Shows the question and the name as typed, until Enter or Esc. Returns the name on Enter, and
// nothing on Esc or on Enter with an empty name. The message line stays as the last key left it.
std::optional<std::string_view> ask_name(std::string_view question, NameLine& line,
                                         LineDrawer& drawer, machine::Keyboard& keyboard);

}  // namespace jot::display
