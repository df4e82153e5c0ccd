// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/message_line.hpp"

#include "format/screen_layout.hpp"

namespace jot::display {

std::uint8_t wait_for_key(machine::Keyboard& keyboard) {
    const std::uint8_t c = keyboard.dos_read_char();
    // The flush comes after the read, so a key already waiting still counts as the answer.
    keyboard.dos_flush();
    return c;
}

void show_until_key(std::string_view message, LineDrawer& drawer, Screen& screen,
                    machine::Keyboard& keyboard) {
    // The default mode clears the whole row first, so no tail of a longer message remains.
    drawer.draw(message, format::kMessageLine);
    wait_for_key(keyboard);
    screen.clear_row(format::kMessageLine);
}

}  // namespace jot::display
