// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl+L's question on the message line: the number of the line to go to. The user types it in
// digits. Backspace takes the last digit back, Enter answers, and Esc takes the question back.

#include <cstdint>
#include <optional>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::shell {

// The text holds at most 16000 lines: five digits say any of them.
inline constexpr std::size_t kLineNumberDigits = 5;

// Asks, and clears the message line when answered. Returns the number typed, or nothing for
// Esc, an empty answer or 0. Other keys do nothing while it asks.
std::optional<std::uint16_t> ask_line_number(machine::Keyboard& keyboard,
                                             display::LineDrawer& drawer, display::Screen& screen);

}  // namespace jot::shell
