// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/match_view.hpp"

#include <algorithm>

#include "format/screen_layout.hpp"
#include "format/sjis.hpp"

namespace jot::edit {

void MatchView::show(Match match) {
    unmark();
    place_cursor_at(match.offset);
    invert(match);
    marked_ = match;
}

void MatchView::unmark() {
    if (!marked_) return;
    invert(*marked_);
    marked_.reset();
}

// The last row that starts at or before the offset.
std::int16_t MatchView::row_of(std::uint16_t offset) const {
    std::int16_t low = 0;
    auto high = static_cast<std::int16_t>(model_.row_count() - 1);
    while (low < high) {
        const auto middle = static_cast<std::int16_t>((low + high + 1) / 2);
        if (model_.row_start(middle) <= offset) {
            low = middle;
        } else {
            high = static_cast<std::int16_t>(middle - 1);
        }
    }
    return low;
}

// The x of a character of the row. The row is walked as it is drawn.
std::int16_t MatchView::x_in_row(std::int16_t row, std::uint16_t offset) const {
    int x = 0;
    for (std::uint16_t at = model_.row_start(row); at < offset;) {
        if (model_.two_byte_at(at)) {
            x += format::kWideWidth;
            at = static_cast<std::uint16_t>(at + 2);
            continue;
        }
        x = model_.byte_at(at) == format::kTab ? (x / format::kTabStep + 1) * format::kTabStep
                                               : x + format::kNarrowWidth;
        ++at;
    }
    return static_cast<std::int16_t>(x);
}

void MatchView::place_cursor_at(std::uint16_t offset) {
    model_.extend_layout(text::kRowLimit);
    const std::int16_t row = row_of(offset);
    std::int16_t column = 0;
    for (std::uint16_t at = model_.row_start(row); at < offset; ++column)
        at = static_cast<std::uint16_t>(at + (model_.two_byte_at(at) ? 2 : 1));
    screen_.hide_cursor_bar();
    const bool shown = row >= model_.top_row && row < model_.top_row + format::kTextRows;
    // A match outside the view comes to the middle of the view, with some of the text around
    // it. Near the text's end, the view shows the last full page instead, as a page move would.
    if (!shown) {
        const auto last_top = static_cast<std::int16_t>(model_.row_count() - format::kTextRows);
        model_.top_row = std::max<std::int16_t>(
            0, std::min(static_cast<std::int16_t>(row - format::kTextRows / 2), last_top));
    }
    model_.set_cursor(column, row);
    if (!shown) movement_.view_redraw(Redraw::kAll);
    screen_.show_cursor_bar();
}

// Only the match's part on the shown rows is drawn inverted.
void MatchView::invert(Match match) {
    const auto end = static_cast<std::uint16_t>(match.offset + match.length);
    const auto last_shown = static_cast<std::int16_t>(
        std::min<int>(model_.row_count(), model_.top_row + format::kTextRows));
    for (std::int16_t row = std::max(row_of(match.offset), model_.top_row); row < last_shown;
         ++row) {
        const std::uint16_t row_start = model_.row_start(row);
        if (row_start >= end) break;
        const auto next = model_.row_start(static_cast<std::int16_t>(row + 1));
        const std::int16_t x1 = x_in_row(row, std::max(match.offset, row_start));
        const std::int16_t x2 = x_in_row(row, std::min(end, next));
        if (x1 < x2) screen_.invert_cells(x1, x2, static_cast<std::int16_t>(row - model_.top_row));
    }
}

}  // namespace jot::edit
