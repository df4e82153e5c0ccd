// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal's status line below the screen: the indicators in fixed columns, each with the
// key that switches it, the file's name, then the keys or the front end's note, and the cursor's
// line and column at the end.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "machine/hardware/indicators.hpp"

namespace jot::frontend {

// At most 79 columns; the plain key legend until the program has lit the indicators.
std::string terminal_status_line(const machine::Indicators& indicators, std::string_view file_name,
                                 std::string_view note);

// The same line kept from one screen to the next: the cursor's line and column, which change
// with nearly every key, end it, and what stands before them depends on them only by their
// length. So the line is built whole only when anything else it shows changes, or the
// position's length, and otherwise only its last characters are written again: building it
// whole (its words measured in columns) cost more than the rest of a typed letter's terminal
// work.
class TerminalStatusLine {
  public:
    const std::string& line(const machine::Indicators& indicators, std::string_view file_name,
                            std::string_view note);

  private:
    struct Source {
        std::array<bool, machine::kIndicatorCount> lit{};
        bool shown = false;
        bool position_shown = false;
        std::size_t position_size = 0;
        std::string file_name;
        std::string note;
        bool operator==(const Source&) const = default;
    };
    std::optional<Source> source_;
    std::string line_;
};

}  // namespace jot::frontend
