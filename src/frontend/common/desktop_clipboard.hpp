// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The machine's clipboard service joined to a desktop's clipboard, for the front ends that
// reach one. What the program copies leaves as UTF-8 with LF line ends, which other programs
// paste. A desktop text that the program has not seen comes in at its next paste. It is
// converted by the same table as the text from outside (a paste, an input method).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/hardware/clipboard.hpp"

namespace jot::frontend {

// The program's clipboard text (Shift-JIS, CR LF) as the desktop takes it: UTF-8, LF.
std::string desktop_text(std::span<const std::uint8_t> program_text);
// A desktop text as the program takes it: Shift-JIS, CR LF; characters without a code left out.
std::vector<std::uint8_t> program_text(std::string_view utf8);

// The bytes in base64 (RFC 4648, padded), as a terminal's clipboard sequence (OSC 52) takes them.
std::string base64(std::string_view bytes);

class DesktopClipboard {
  public:
    explicit DesktopClipboard(machine::Clipboard& clipboard)
        : clipboard_(clipboard), seen_count_(clipboard.put_count()) {}

    // The program's copy, for the desktop, when it put one since the last call.
    std::optional<std::string> take_put();
    // The desktop's text, read when the program is about to paste. It is offered to the
    // program when it is not the text the desktop last had from either side.
    void desktop_holds(std::string_view utf8);

  private:
    machine::Clipboard& clipboard_;
    std::uint32_t seen_count_;
    std::string last_known_;  // the desktop's text as last put or seen
};

}  // namespace jot::frontend
