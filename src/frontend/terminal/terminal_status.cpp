// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_status.hpp"

#include <algorithm>
#include <charconv>

#include "format/utf8.hpp"
#include "frontend/common/status_text.hpp"
#include "frontend/terminal/terminal_render.hpp"

namespace jot::frontend {
namespace {

// "F10 かな  F4 学習ON    修正  MEMO.TXT      F1 help  F2 save  F3 exit  Alt+I size": F4 and F10
// need no place in the legend once the indicators name them. The cursor's line and column,
// once the program publishes them, end the line, and the legend gives up its last entries for
// them: "... MEMO.TXT      F1 help  F2 save  F3 exit      12:5". A note takes the legend's place
// while it is shown, the position staying at the end.
constexpr std::string_view kShortLegend = "F1 help  F2 save  F3 exit  Alt+I size";
constexpr std::string_view kLegendGap = "  ";  // between the legend's entries
constexpr std::size_t kModeColumns = 8;        // "F10 かな"
constexpr std::size_t kLearningColumns = 10;   // "F4 学習OFF"
constexpr std::size_t kModifiedColumns = 4;    // "修正"
constexpr std::size_t kNameColumns = 12;       // a DOS name: 8, a dot and 3
// A host's longer name takes the room of the legend's last entry, but leaves it F3.
constexpr std::size_t kLongestNameColumns = 24;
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
std::string_view fitted_legend(std::size_t columns) {
    std::string_view fitted;
    for (std::size_t end = 0; end != std::string_view::npos;) {
        end = kShortLegend.find(kLegendGap, end + 1);
        const std::string_view entries = kShortLegend.substr(0, end);
        if (entries.size() > columns) break;
        fitted = entries;
    }
    return fitted;
}

// "修正", "読専" or both: a read-only file's mark goes with the modified one, the legend giving
// way to it.
std::string file_marks(const IndicatorWords& words) {
    if (words.read_only.empty()) return std::string(words.modified);
    if (words.modified.empty()) return std::string(words.read_only);
    return std::string(words.modified) + " " + std::string(words.read_only);
}

// While a note is shown (a save's notice, characters left out) it takes the legend's place, and
// a host's long name gives it the columns past a DOS name's, so that the note fits whole with
// the position after it: both marks, a DOS name, "保存しました 14:05" and "16000:12345" fit.
std::size_t name_room(std::size_t columns_besides, std::string_view note) {
    const std::size_t wanted = columns_besides + status_columns(note);
    const std::size_t left = kLineColumns - std::min(kLineColumns, wanted);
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
    const std::size_t name_columns =
        note.empty() ? kLongestNameColumns
                     : name_room(status_columns(line) + kGap.size() + position_columns, note);
    append_padded(line, fitted_name(file_name, name_columns), kNameColumns);
    line += kGap;
    const std::size_t used = status_columns(line) + position_columns;
    const std::size_t room = kLineColumns - std::min(used, kLineColumns);
    line += note.empty() ? fitted_legend(room) : fitted_name(note, room);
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
