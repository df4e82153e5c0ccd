// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_status.hpp"

#include <algorithm>

#include "format/utf8.hpp"
#include "frontend/common/status_text.hpp"
#include "frontend/terminal/terminal_render.hpp"

namespace jot::frontend {
namespace {

// "F10 かな  F4 学習ON    修正  MEMO.TXT      F1 help  F2 save  F3 exit  Alt+I size": F4 and F10
// need no place in the legend once the indicators name them.
constexpr std::string_view kShortLegend = "F1 help  F2 save  F3 exit  Alt+I size";
constexpr std::size_t kModeColumns = 8;       // "F10 かな"
constexpr std::size_t kLearningColumns = 10;  // "F4 学習OFF"
constexpr std::size_t kModifiedColumns = 4;   // "修正"
constexpr std::size_t kNameColumns = 12;      // a DOS name: 8, a dot and 3
// A host's longer name takes the room of the legend's last entry, but leaves it F3.
constexpr std::size_t kLongestNameColumns = 24;
constexpr std::string_view kGap = "  ";
constexpr std::size_t kLineColumns = kTerminalColumns - 1;

void append_padded(std::string& line, std::string_view text, std::size_t columns) {
    line += text;
    const std::size_t used = status_columns(text);
    if (used < columns) line.append(columns - used, ' ');
}

// The longest start of a name that fits the columns, cut between characters.
std::string_view fitted_name(std::string_view name, std::size_t columns) {
    std::size_t length = 0;
    while (length < name.size()) {
        const std::size_t next =
            length + std::max<std::size_t>(1, format::decode_utf8(name.substr(length)).length);
        if (status_columns(name.substr(0, next)) > columns) break;
        length = next;
    }
    return name.substr(0, length);
}

// "修正", "読専" or both: a read-only file's mark goes with the modified one, the legend giving
// way to it.
std::string file_marks(const IndicatorWords& words) {
    if (words.read_only.empty()) return std::string(words.modified);
    if (words.modified.empty()) return std::string(words.read_only);
    return std::string(words.modified) + " " + std::string(words.read_only);
}

}  // namespace

std::string terminal_status_line(const machine::Indicators& indicators, std::string_view file_name,
                                 std::string_view note) {
    if (!indicators.shown()) return std::string(note.empty() ? kStatusLine : note);
    const IndicatorWords words = indicator_words(indicators);
    std::string line;
    append_padded(line, "F10 " + std::string(words.mode), kModeColumns);
    line += kGap;
    append_padded(line, "F4 " + std::string(words.learning), kLearningColumns);
    line += kGap;
    append_padded(line, file_marks(words), kModifiedColumns);
    line += kGap;
    append_padded(line, fitted_name(file_name, kLongestNameColumns), kNameColumns);
    line += kGap;
    const std::string_view last = note.empty() ? kShortLegend : note;
    line += last.substr(0, kLineColumns - status_columns(line));
    return line;
}

}  // namespace jot::frontend
