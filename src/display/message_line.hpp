// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Messages that stay until the user answers. The program stops on such a message, takes any
// key through DOS, and goes on with the screen as it was.

#include <cstdint>
#include <string_view>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::display {

// Waits for one key (DOS, without echo) and gives its character, then empties the keyboard
// buffer: keys typed ahead while the program waited are dropped, not taken as editing.
std::uint8_t wait_for_key(machine::Keyboard& keyboard);

// Shows the message on the message line until a key is pressed, then clears the line.
void show_until_key(std::string_view message, LineDrawer& drawer, Screen& screen,
                    machine::Keyboard& keyboard);

}  // namespace jot::display
