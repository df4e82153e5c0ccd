// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keystrokes of the side-by-side run, the same on every run. Two mixes:
//   typing  words with a blank after each, between arrow-key moves: about 70 % letters and
//           blanks, 30 % arrow keys (the default);
//   words   words typed in the middle and at the end of lines (End) between cursor moves.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jot::bench {

enum class Stroke { kLetter, kUp, kDown, kLeft, kRight, kEnd };

struct Keystroke {
    Stroke stroke = Stroke::kLetter;
    char letter = 0;  // for kLetter: a lowercase letter or a blank
};

enum class Workload { kTyping, kWords };
std::optional<Workload> workload_by_name(std::string_view name);

std::vector<Keystroke> keystroke_sequence(std::size_t count, Workload workload = Workload::kTyping);

// What a terminal sends for the key: cursor keys as CSI sequences, or as SS3 ones while the
// program has put the terminal's cursor keys into application mode (DECCKM).
std::string terminal_bytes(const Keystroke& key, bool application_cursor_keys);

}  // namespace jot::bench
