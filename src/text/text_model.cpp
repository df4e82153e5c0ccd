// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/text_model.hpp"

#include <algorithm>

#include "format/screen_layout.hpp"

namespace jot::text {

using format::kNarrowWidth;
using format::kRowHeight;
using format::kTabStep;
using format::kTextLeft;
using format::kTextRight;
using format::kWideWidth;

namespace {
// After a change, the layout is brought up to date this far below the view's top row. The row
// below the last shown one must be current before it is drawn.
constexpr std::int16_t kLookAhead = format::kTextRows + 1;
}  // namespace

std::int16_t position_count(std::span<const std::uint8_t> s) {
    std::int16_t count = 0;
    std::size_t at = 0;
    while (at < s.size() && s[at] != 0) {
        ++count;
        if (format::is_lead_byte(s[at])) {
            ++at;
            if (at < s.size() && s[at] != 0) ++at;
        } else if (s[at] == format::kCR && at + 1 < s.size() && s[at + 1] == format::kLF) {
            at += 2;
        } else {
            ++at;
        }
    }
    return count;
}

void TextModel::open_gap(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    const auto count = static_cast<std::uint16_t>(bytes.size());
    move_text_for_gap(offset, bytes);
    relayout_change({offset, count}, first_row_to_walk(offset));
}

void TextModel::close_gap(std::uint16_t offset, std::uint16_t count) {
    move_text_to_close(offset, count);
    relayout_change({offset, -static_cast<int>(count)}, first_row_to_walk(offset));
}

void TextModel::move_text_for_gap(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    const auto count = static_cast<std::uint16_t>(bytes.size());
    std::copy_backward(buffer_.begin() + offset, buffer_.begin() + length_,
                       buffer_.begin() + length_ + count);
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + offset);
    length_ = static_cast<std::uint16_t>(length_ + count);
    modified = true;
    line_positions_.changed_at(offset);
}

void TextModel::move_text_to_close(std::uint16_t offset, std::uint16_t count) {
    std::copy(buffer_.begin() + offset + count, buffer_.begin() + length_,
              buffer_.begin() + offset);
    length_ = static_cast<std::uint16_t>(length_ - count);
    modified = true;
    line_positions_.changed_at(offset);
}

// The first row that a change at `at` can alter. That is the change's own row, or the row
// above it when the change is at its row's start: a row above that was broken by the width
// may take what now stands there. The rows before it were laid out from bytes the change left
// alone. Returns nothing when the change lies behind the laid-out rows.
std::optional<std::int16_t> TextModel::first_row_to_walk(std::uint16_t at) const {
    if (layout_mark_ < 0) return std::nullopt;
    const std::int16_t next_row = static_cast<std::int16_t>(layout_mark_ + 1);
    if (at > row_start(next_row)) return std::nullopt;
    // Changes are made in the view, so the search starts at the view's top row.
    auto row = std::clamp<std::int16_t>(top_row, 0, next_row);
    while (row > 0 && row_start(row) > at)
        --row;
    while (row < next_row && row_start(static_cast<std::int16_t>(row + 1)) <= at)
        ++row;
    if (row > 0 && row_start(row) == at) --row;
    return std::min(row, layout_mark_);
}

Relayout TextModel::insert_at_cursor(std::span<const std::uint8_t> bytes) {
    const std::uint16_t cursor_row_start = row_start(cursor.row);
    move_text_for_gap(cursor.offset, bytes);
    return relayout_at_cursor({cursor.offset, static_cast<int>(bytes.size())}, cursor_row_start);
}

Relayout TextModel::delete_at_cursor(std::uint16_t count) {
    const std::uint16_t cursor_row_start = row_start(cursor.row);
    move_text_to_close(cursor.offset, count);
    return relayout_at_cursor({cursor.offset, -static_cast<int>(count)}, cursor_row_start);
}

Relayout TextModel::relayout_at_cursor(const Change& change,
                                       std::uint16_t cursor_row_start_before) {
    const bool at_row_start = cursor.offset == cursor_row_start_before && cursor.row > 0;
    const std::optional<std::int16_t> first =
        cursor.row <= layout_mark_
            ? std::optional<std::int16_t>(at_row_start ? cursor.row - 1 : cursor.row)
            : first_row_to_walk(change.at);
    Relayout relaid = relayout_change(change, first);
    relaid.row_above_took_some = cursor.row > 0 && row_start(cursor.row) != cursor_row_start_before;
    return relaid;
}

// Lays the rows out again, from the first row the change can alter, until a row starts where
// an old row started (moved by the change). From there on, the rows are the old ones moved, by
// a row or two when a line end went in or out. They are taken over instead of laid out. Then
// the layout is brought as far as the view needs.
Relayout TextModel::relayout_change(const Change& change, std::optional<std::int16_t> first_row) {
    Relayout relaid{static_cast<std::int16_t>(layout_mark_ + 1), false, false};
    if (first_row) relaid = walk_altered_rows(change, *first_row);
    extend_layout(static_cast<std::int16_t>(top_row + kLookAhead));
    return relaid;
}

Relayout TextModel::walk_altered_rows(const Change& change, std::int16_t first_row) {
    const std::int16_t old_mark = layout_mark_;
    walk_ = Walk{first_row, static_cast<std::int16_t>(first_row - 1), {}};
    std::int16_t row = first_row;
    std::uint16_t start = row_start(row);
    while (start < length_) {
        if (const std::optional<std::int16_t> offset =
                moved_row_offset(row, start, change, old_mark))
            return take_moved_rows(row, *offset, change.shift, old_mark);
        // Behind the old layout there is nothing to compare with: the layout goes on lazily.
        if (row > old_mark + 1 + kLargestRowOffset) return end_walk_at(row, start);
        keep_overwritten(row);
        const std::optional<std::uint16_t> next = lay_out_newest(row, start);
        if (!next) return {static_cast<std::int16_t>(row + 1), true, false};
        start = *next;
        if (row == kRowLimit) return end_walk_at(static_cast<std::int16_t>(row + 1), start);
        ++row;
    }
    return {row, true, false};
}

// Ends the walk at `row` without knowing more. The rows before it are laid out, and `row`
// starts at `start`.
Relayout TextModel::end_walk_at(std::int16_t row, std::uint16_t start) {
    row_starts_[index(row)] = start;
    if (row > kRowLimit) row_positions_[index(row)] = 0;
    layout_mark_ = static_cast<std::int16_t>(row - 1);
    row_count_ = row;
    return {row, false, false};
}

// Finds the row offset d for which the walked row (starting at `start`) is the old row
// `row + d`, moved by the change. Three things must hold: the walked row starts behind what
// the change put in; it starts where the old row started, moved by the shift; and the old row
// was laid out.
std::optional<std::int16_t> TextModel::moved_row_offset(std::int16_t row, std::uint16_t start,
                                                        const Change& change,
                                                        std::int16_t old_mark) const {
    if (start < change.end()) return std::nullopt;
    for (const std::int16_t offset : kRowOffsets) {
        const auto old_row = static_cast<std::int16_t>(row + offset);
        if (old_row < 0 || old_row > old_mark + 1) continue;
        if (old_start(old_row) + change.shift == start) return offset;
    }
    return std::nullopt;
}

// Where a row started before the change. The walk keeps aside the entries it overwrote.
std::uint16_t TextModel::old_start(std::int16_t row) const {
    return walked(row) ? walk_.kept[kept_slot(row)].start : row_start(row);
}

std::uint8_t TextModel::old_positions(std::int16_t row) const {
    return walked(row) ? walk_.kept[kept_slot(row)].positions : row_positions(row);
}

void TextModel::keep_overwritten(std::int16_t row) {
    walk_.kept[kept_slot(row)] = OldRow{row_start(row), row_positions(row)};
    walk_.last = row;
}

// The rows from `row` on are the old rows from `row + offset` on, moved by the shift. They are
// taken over as far as the view needs them, and a row the walk already reached stays reached.
// The rows behind that are left to the lazy layout.
Relayout TextModel::take_moved_rows(std::int16_t row, std::int16_t offset, int shift,
                                    std::int16_t old_mark) {
    const auto all_moved = static_cast<std::int16_t>(std::min<int>(old_mark - offset, kRowLimit));
    const auto needed = std::max<std::int16_t>(static_cast<std::int16_t>(top_row + kLookAhead),
                                               static_cast<std::int16_t>(row - 1));
    const std::int16_t mark = std::min(all_moved, needed);
    // The row after the new mark is taken too: the next extension goes on from its start.
    auto move = [&](std::int16_t to) {
        const auto from = static_cast<std::int16_t>(to + offset);
        set_row(to, static_cast<std::uint16_t>(old_start(from) + shift), old_positions(from));
    };
    const auto end = static_cast<std::int16_t>(mark + 1);
    if (offset <= 0) {
        for (std::int16_t to = end; to >= row; --to)
            move(to);
    } else {
        for (std::int16_t to = row; to <= end; ++to)
            move(to);
    }
    layout_mark_ = mark;
    row_count_ = static_cast<std::int16_t>(mark + 1);
    if (offset == 0) return {row, false, false};
    // The rows moved to other row numbers, so every row from the walk's end on now shows a
    // different row.
    const bool reached_end = row_start(end) >= length_;
    return {end, reached_end, false};
}

RowMeasure TextModel::row_layout(std::uint16_t start) const {
    // The comparisons differ on purpose: a two-byte character may end exactly at the right edge,
    // a one-byte character may not, and a tab must leave room for a two-byte character.
    int x = format::kTextLeft;
    std::uint16_t at = start;
    std::uint8_t count = 0;
    while (x < format::kTextRight && at < length_) {
        const std::uint8_t byte = buffer_[at];
        if (two_byte_at(at)) {
            x += format::kWideWidth;
            if (x > format::kTextRight) break;
            at = static_cast<std::uint16_t>(at + 2);
        } else if (byte == format::kCR) {
            ++at;
            if (at < length_ && buffer_[at] == format::kLF) ++at;
            return {at, static_cast<std::uint8_t>(count + 1)};
        } else if (byte == format::kTab) {
            x = format::kTextLeft +
                ((x - format::kTextLeft) / format::kTabStep) * format::kTabStep + format::kTabStep;
            if (x >= format::kTextRight - format::kWideWidth) break;
            ++at;
        } else {
            x += format::kNarrowWidth;
            if (x >= format::kTextRight) break;
            ++at;
        }
        ++count;
    }
    return {at, count};
}

RowMeasure TextModel::lay_out_row(std::uint16_t start) {
    ++rows_laid_out_;
    return row_layout(start);
}

void TextModel::set_row(std::int16_t row, std::uint16_t start, std::uint8_t positions) {
    row_starts_[index(row)] = start;
    row_positions_[index(row)] = positions;
}

std::optional<std::uint16_t> TextModel::lay_out_newest(std::int16_t row, std::uint16_t start) {
    const RowMeasure measure = lay_out_row(start);
    set_row(row, start, measure.positions);
    layout_mark_ = row;
    row_count_ = static_cast<std::int16_t>(row + 1);
    if (measure.next < length_) return measure.next;
    finish_text(row, measure.positions, measure.next);
    return std::nullopt;
}

// The last row gets one position more than it holds: the end mark. A step right at the end of
// the text then stays on the end mark instead of wrapping to a row that does not exist. The
// entry behind the row ends it.
void TextModel::finish_text(std::int16_t row, std::uint8_t positions, std::uint16_t end) {
    row_positions_[index(row)] = static_cast<std::uint8_t>(positions + 1);
    set_row(static_cast<std::int16_t>(row + 1), end, 0);
}

void TextModel::extend_layout(std::int16_t last) {
    last = std::min(last, kRowLimit);
    auto row = static_cast<std::int16_t>(layout_mark_ + 1);
    std::uint16_t start = row_start(row);
    while (row <= last && start < length_) {
        const std::optional<std::uint16_t> next = lay_out_newest(row, start);
        if (!next) return;
        start = *next;
        if (row == kRowLimit) {
            // The last row that is ever laid out still needs its end: the rows are drawn from
            // one row start to the next. The text behind it is neither shown nor reachable.
            set_row(static_cast<std::int16_t>(row + 1), start, 0);
            return;
        }
        ++row;
        // The next extension goes on from where this one stops.
        row_starts_[index(row)] = start;
    }
}

void TextModel::setup_text(std::uint16_t text_size) {
    buffer_[text_size] = format::kCR;
    buffer_[text_size + 1] = format::kLF;
    length_ = static_cast<std::uint16_t>(text_size + kEndMarkSize);
    line_positions_.clear();
    // A new text: nothing of the row tables is kept.
    row_starts_[0] = 0;
    layout_mark_ = -1;
    top_row = 0;
    extend_layout(kRowLimit);
}

std::int16_t TextModel::place_cursor() {
    return place_cursor_from(0, row_start(cursor.row), 0);
}

std::int16_t TextModel::place_cursor_from(std::int16_t column, std::uint16_t offset,
                                          std::int16_t from_x) {
    cursor.y = static_cast<std::int16_t>((cursor.row - top_row) * format::kRowHeight);
    const int positions = row_positions(cursor.row);
    int x = from_x;
    for (int position = column; position < positions && offset < length_; ++position) {
        if (buffer_[offset] == format::kCR) {
            cursor.column = static_cast<std::int16_t>(position);
            cursor.offset = offset;
            cursor.x = static_cast<std::int16_t>(x);
            return cursor.x;
        }
        if (position == cursor.column) {
            cursor.offset = offset;
            cursor.x = static_cast<std::int16_t>(x);
            return cursor.x;
        }
        if (two_byte_at(offset)) {
            x += format::kWideWidth;
            offset = static_cast<std::uint16_t>(offset + 2);
        } else if (buffer_[offset] == format::kTab) {
            x = (x / format::kTabStep + 1) * format::kTabStep;
            ++offset;
        } else {
            x += format::kNarrowWidth;
            ++offset;
        }
    }
    cursor.column = static_cast<std::int16_t>(positions);
    cursor.offset = offset;
    cursor.x = static_cast<std::int16_t>(x);
    return cursor.x;
}

std::int16_t TextModel::set_cursor(std::int16_t column, std::int16_t row) {
    cursor.column = column;
    cursor.row = row;
    return place_cursor();
}

std::uint16_t TextModel::position_offset() const {
    std::uint16_t offset = row_start(cursor.row);
    for (int position = 0; position < cursor.column && offset < length_; ++position) {
        offset = static_cast<std::uint16_t>(offset + (two_byte_at(offset) ? 2 : 1));
    }
    return offset;
}

LinePosition TextModel::line_position(std::uint16_t offset) const {
    return line_positions_.at(text(), offset);
}

std::uint16_t TextModel::line_start(std::uint16_t line) const {
    std::uint16_t start = 0;
    std::uint16_t i = 0;
    const std::uint16_t end = text_size();
    for (std::uint16_t at = 1; at < line && i < end;) {
        if (two_byte_at(i) || buffer_[i] != format::kCR) {
            i = static_cast<std::uint16_t>(i + character_length(i));
            continue;
        }
        ++i;
        if (i < end && buffer_[i] == format::kLF) ++i;
        // A line end with nothing behind it starts no line.
        if (i == end) break;
        start = i;
        ++at;
    }
    return start;
}

std::int16_t TextModel::row_of(std::uint16_t offset) {
    std::int16_t row = 0;
    for (;;) {
        extend_layout(static_cast<std::int16_t>(row + 1));
        if (row + 1 >= row_count_ || row_start(static_cast<std::int16_t>(row + 1)) > offset)
            return row;
        ++row;
    }
}

std::int16_t TextModel::column_of(std::int16_t row, std::uint16_t offset) const {
    std::int16_t column = 0;
    for (std::uint16_t i = row_start(row); i < offset && i < length_; ++column) {
        i = static_cast<std::uint16_t>(i + character_length(i));
    }
    return column;
}

}  // namespace jot::text
