// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_status.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "format/utf8.hpp"
#include "frontend/common/status_text.hpp"
#include "frontend/terminal/terminal_render.hpp"

namespace jot::frontend {
namespace {

// "F10 かな  F4 学習ON   修正  MEMO.TXT  F1 help F2 save F3 exit ^Z undo           12:5":
// the indicators in fixed columns, each with the key that switches it (so F4 and F10 need no
// place in the legend), the file's name, the keys, and the cursor's line and column at the end
// once the program publishes them. The legend's entries come in the order a newcomer needs
// them, as many as fit whole; F1 to F3 always fit, a host's long name giving way to them. The
// entries are taken against a position of at least kPositionReserve characters, so that the
// legend stays as it is while the cursor goes about a text of up to 999 lines of 999
// characters. A note takes the legend's place while it is shown, the position staying at the
// end.
constexpr auto kLegendEntries = std::to_array<std::string_view>(
    {"F1 help", "F2 save", "F3 exit", "^Z undo", "^F find", "^L line", "Alt+I size"});
constexpr std::size_t kKeptEntries = 3;       // F1 help to F3 exit
constexpr std::string_view kLegendGap = " ";  // between the legend's entries
constexpr std::size_t kModeColumns = 8;       // "F10 かな"
constexpr std::size_t kLearningColumns = 10;  // "F4 学習OFF"
constexpr std::size_t kModifiedColumns = 4;   // "修正"
constexpr std::size_t kNameColumns = 12;      // a DOS name: 8, a dot and 3
constexpr std::size_t kLongestNameColumns = 24;
constexpr std::size_t kPositionReserve = 7;  // "999:999"
constexpr std::string_view kGap = "  ";
constexpr std::size_t kLineColumns = kTerminalColumns - 1;

// "16000:65535" at most.
constexpr std::size_t kPositionTextSize = 12;

// position_text()'s characters, written into `out` without a string of their own; their count.
std::size_t position_chars(const machine::Indicators& indicators,
                           std::array<char, kPositionTextSize>& out) {
    if (!indicators.position_shown()) return 0;
    char* end = std::to_chars(out.data(), out.data() + out.size(), indicators.line()).ptr;
    *end++ = ':';
    end = std::to_chars(end, out.data() + out.size(), indicators.column()).ptr;
    return static_cast<std::size_t>(end - out.data());
}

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

// The legend's first entries, as many as fit the columns whole.
std::string fitted_legend(std::size_t columns, std::size_t most_entries = kLegendEntries.size()) {
    std::string legend;
    for (std::size_t i = 0; i < std::min(most_entries, kLegendEntries.size()); ++i) {
        const std::size_t gap = legend.empty() ? 0 : kLegendGap.size();
        if (legend.size() + gap + kLegendEntries[i].size() > columns) break;
        if (gap != 0) legend += kLegendGap;
        legend += kLegendEntries[i];
    }
    return legend;
}

// "修正", "読専" or both: a read-only file's mark goes with the modified one, the legend giving
// way to it.
std::string file_marks(const IndicatorWords& words) {
    if (words.read_only.empty()) return std::string(words.modified);
    if (words.modified.empty()) return std::string(words.read_only);
    return std::string(words.modified) + " " + std::string(words.read_only);
}

// The columns the name may take when what follows it needs the columns given: at least a DOS
// name's, at most the longest a host's name is shown in. A note wants to be seen whole with the
// position after it (both marks, a DOS name, "保存しました 14:05" and "16000:12345" fit); the
// legend wants its first entries.
std::size_t name_room(std::size_t columns_besides) {
    const std::size_t left = kLineColumns - std::min(kLineColumns, columns_besides);
    return std::clamp(left, kNameColumns, kLongestNameColumns);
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
    const std::string position = position_text(indicators);
    // A blank at least before the position.
    const std::size_t position_columns = position.empty() ? 0 : 1 + position.size();
    const std::size_t reserved_columns =
        position.empty() ? 0 : 1 + std::max(position.size(), kPositionReserve);
    const std::size_t after_name =
        note.empty() ? fitted_legend(kLineColumns, kKeptEntries).size() + reserved_columns
                     : status_columns(note) + position_columns;
    line += fitted_name(file_name, name_room(status_columns(line) + kGap.size() + after_name));
    line += kGap;
    const std::size_t used = status_columns(line);
    if (note.empty()) {
        line += fitted_legend(kLineColumns - std::min(used + reserved_columns, kLineColumns));
    } else {
        line += fitted_name(note, kLineColumns - std::min(used + position_columns, kLineColumns));
    }
    if (!position.empty()) {
        line.append(kLineColumns - std::min(kLineColumns, status_columns(line) + position.size()),
                    ' ');
        line += position;
    }
    return line;
}

const std::string& TerminalStatusLine::line(const machine::Indicators& indicators,
                                            std::string_view file_name, std::string_view note) {
    std::array<char, kPositionTextSize> position{};
    const std::size_t position_size = position_chars(indicators, position);
    Source source;
    for (std::size_t i = 0; i < machine::kIndicatorCount; ++i)
        source.lit[i] = indicators.lit(static_cast<machine::Indicator>(i));
    source.shown = indicators.shown();
    source.position_shown = indicators.position_shown();
    source.position_size = position_size;
    if (source_ && source_->shown == source.shown && source_->lit == source.lit &&
        source_->position_shown == source.position_shown &&
        source_->position_size == position_size && source_->file_name == file_name &&
        source_->note == note) {
        // Only the position can differ: it ends the line, as long as it was before.
        if (source.shown && position_size > 0 && line_.size() >= position_size)
            line_.replace(line_.size() - position_size, position_size, position.data(),
                          position_size);
        return line_;
    }
    source.file_name = file_name;
    source.note = note;
    source_ = std::move(source);
    line_ = terminal_status_line(indicators, file_name, note);
    return line_;
}

}  // namespace jot::frontend
