#pragma once
// The keystrokes of the side-by-side run: words typed in the middle and at the end of lines
// between cursor moves, about 70 % letters and 30 % movement keys, the same on every run.

#include <cstddef>
#include <string>
#include <vector>

namespace jot::bench {

enum class Stroke { kLetter, kUp, kDown, kLeft, kRight, kEnd };

struct Keystroke {
    Stroke stroke = Stroke::kLetter;
    char letter = 0;  // for kLetter: a lowercase letter
};

std::vector<Keystroke> keystroke_sequence(std::size_t count);

// What a terminal sends for the key: cursor keys as CSI sequences, or as SS3 ones while the
// program has put the terminal's cursor keys into application mode (DECCKM).
std::string terminal_bytes(const Keystroke& key, bool application_cursor_keys);

}  // namespace jot::bench
