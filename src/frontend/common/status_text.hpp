// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the front ends show beside the screen: the indicators the program lights (the input
// mode, the learning flag, a modified text) and the cursor's line and column it publishes,
// with the file's name. A front end adds a short note of its own (characters of a paste left
// out). The terminal puts all this on its status line, the window in its title, and the page
// beside its canvas.

#include <cstddef>
#include <string>
#include <string_view>

#include "machine/hardware/indicators.hpp"

namespace jot::frontend {

// The indicators as words: "かな" or "直接", "学習ON" or "学習OFF", "修正" or "", "読専" or "".
struct IndicatorWords {
    std::string_view mode;
    std::string_view learning;
    std::string_view modified;
    std::string_view read_only;
};
IndicatorWords indicator_words(const machine::Indicators& indicators);

// "" for none, else how many characters were left out because the editor has no code for them.
std::string dropped_note(std::size_t dropped);

// Terminal columns of a status text: ASCII takes one, the words' kana and kanji two each.
std::size_t status_columns(std::string_view text);

// "12:5": the cursor's line and column once the program has published them, else "".
std::string position_text(const machine::Indicators& indicators);

// The window's title: "jot", the name, the indicators once lit and the cursor's line and
// column once published; the note after them.
std::string window_title(const machine::Indicators& indicators, std::string_view file_name,
                         std::string_view note);

}  // namespace jot::frontend
