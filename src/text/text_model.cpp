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
// A change brings the layout up to date this far below the view's top row: the row below the
// last shown one must be current before it is drawn.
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
    std::copy_backward(buffer_.begin() + offset, buffer_.begin() + length_,
                       buffer_.begin() + length_ + count);
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + offset);
    length_ = static_cast<std::uint16_t>(length_ + count);
    note_change(offset, offset, count);
}

void TextModel::close_gap(std::uint16_t offset, std::uint16_t count) {
    std::copy(buffer_.begin() + offset + count, buffer_.begin() + length_,
              buffer_.begin() + offset);
    length_ = static_cast<std::uint16_t>(length_ - count);
    note_change(offset, static_cast<std::uint16_t>(offset + count), -static_cast<int>(count));
}

void TextModel::note_change(std::uint16_t at, std::uint16_t moved_from, int shift) {
    modified = true;
    if (layout_current_) {
        change_ = Change{true, at, moved_from, shift, layout_mark_, 0, -1};
        untouched_before_ = at;
    } else {
        // A second change before the layout caught up with the first: nothing is kept.
        change_.reusable = false;
        untouched_before_ = std::min(untouched_before_, at);
    }
    layout_current_ = false;
    layout_mark_ = std::min(layout_mark_, first_row_a_change_can_alter(at));
}

// A change can alter the row above its own: when that row was broken by the width, what
// follows it now may fit on it. Changes are made in the view, so the layout goes back to the
// row above the view's top row; a change above the view takes it back to the row above the
// change's.
std::int16_t TextModel::first_row_a_change_can_alter(std::uint16_t at) const {
    std::int16_t row = top_row;
    while (row > 0 && row_start(row) > at)
        --row;
    return row > 0 ? static_cast<std::int16_t>(row - 1) : 0;
}

Relayout TextModel::insert_at_cursor(std::span<const std::uint8_t> bytes) {
    const std::uint16_t cursor_row_start = row_start(cursor.row);
    open_gap(cursor.offset, bytes);
    return relayout_after_change(static_cast<int>(bytes.size()), cursor_row_start);
}

Relayout TextModel::delete_at_cursor(std::uint16_t count) {
    const std::uint16_t cursor_row_start = row_start(cursor.row);
    close_gap(cursor.offset, count);
    return relayout_after_change(-static_cast<int>(count), cursor_row_start);
}

Relayout TextModel::relayout_after_change(int shift, std::uint16_t cursor_row_start_before) {
    Relayout relaid = walk_altered_rows(shift);
    // From the row above the view, where the change took the layout back to. Only this
    // extension takes the walked rows as they are: a later one may find some rewritten.
    extend_layout(static_cast<std::int16_t>(top_row + kLookAhead));
    walked_ = Walked{};
    relaid.row_above_took_some = cursor.row > 0 && row_start(cursor.row) != cursor_row_start_before;
    return relaid;
}

// Lays the rows out again from the cursor row until a row starts where its old start, moved by
// the shift, puts it: from there on the text is unchanged.
Relayout TextModel::walk_altered_rows(int shift) {
    std::int16_t row = cursor.row;
    std::uint16_t start = row_start(row);
    walked_ = Walked{row, static_cast<std::int16_t>(row - 1), start};
    while (start < length_) {
        if (row_start(row) + shift == start) return {row, false};
        const RowMeasure measure = row_layout(start);
        store_row(row, start, measure.positions);
        start = measure.next;
        walked_.last = row;
        walked_.end = start;
        ++row;
        if (row > kRowLimit) return {row, false};
    }
    return {row, true};
}

// The row the layout extension would lay out at `row` from offset `from`, when the last change
// cannot have altered it: a row wholly before the change (the character that broke it
// included) as it was stored, or a row wholly after it as it was stored, moved by the shift.
// Both must have been laid out for the text before the change and not stored since; of the rows
// stored since, those the walk over the altered rows has just laid out are kept as it did.
std::optional<RowMeasure> TextModel::kept_row(std::int16_t row, std::uint16_t from) const {
    const auto next_row = static_cast<std::int16_t>(row + 1);
    if (!change_.reusable || next_row > change_.laid_out) return std::nullopt;
    if (stored_since_change(row)) return walked_row(row, from);
    if (stored_since_change(next_row)) return std::nullopt;
    const std::uint16_t start = row_start(row);
    const std::uint16_t next = row_start(next_row);
    if (start == from && next < change_.at) return RowMeasure{next, row_positions(row)};
    const int moved_start = start + change_.shift;
    const int moved_next = next + change_.shift;
    // The last row of the text carries an extra position the extension adds itself: it is
    // laid out again.
    if (start >= change_.moved_from && moved_start == from && moved_next < length_)
        return RowMeasure{static_cast<std::uint16_t>(moved_next), row_positions(row)};
    return std::nullopt;
}

// A row the walk has just laid out, as it laid it out: rows it laid out from another start than
// the extension reaches them at, and every row once the extension after the walk is done, are
// laid out again.
std::optional<RowMeasure> TextModel::walked_row(std::int16_t row, std::uint16_t from) const {
    if (row < walked_.first || row > walked_.last || row_start(row) != from) return std::nullopt;
    const auto next_row = static_cast<std::int16_t>(row + 1);
    const std::uint16_t next = row < walked_.last ? row_start(next_row) : walked_.end;
    return RowMeasure{next, row_positions(row)};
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

void TextModel::set_row(std::int16_t row, std::uint16_t start, std::uint8_t positions) {
    row_starts_[index(row)] = start;
    row_positions_[index(row)] = positions;
}

void TextModel::store_row(std::int16_t row, std::uint16_t start, std::uint8_t positions) {
    set_row(row, start, positions);
    if (change_.reusable) {
        if (change_.stored_last < change_.stored_first) change_.stored_first = row;
        change_.stored_first = std::min(change_.stored_first, row);
        change_.stored_last = std::max(change_.stored_last, row);
    }
}

void TextModel::extend_layout(std::int16_t last) {
    std::int16_t row = layout_mark_;
    if (row >= last) return;
    std::uint16_t start = row_start(row);
    // The rows before the mark end before any change: laid out from here, all are current.
    if (row == 0 || start < untouched_before_) layout_current_ = true;
    while (row <= last) {
        const std::optional<RowMeasure> kept = kept_row(row, start);
        const RowMeasure measure = kept ? *kept : row_layout(start);
        set_row(row, start, measure.positions);
        start = measure.next;
        layout_mark_ = row;
        row_count_ = static_cast<std::int16_t>(row + 1);
        if (start >= length_) {
            // One more than the row's positions keeps a step right at the end of the text on
            // the end mark instead of wrapping to a row that does not exist.
            row_positions_[index(row)] = static_cast<std::uint8_t>(measure.positions + 1);
            set_row(static_cast<std::int16_t>(row + 1), start, 0);
            return;
        }
        if (row == kRowLimit) {
            // The last row that is ever laid out still needs its end: the rows are drawn from
            // one row start to the next. The text behind it is neither shown nor reachable.
            set_row(static_cast<std::int16_t>(row + 1), start, 0);
            return;
        }
        ++row;
    }
}

void TextModel::setup_text(std::uint16_t text_size) {
    buffer_[text_size] = format::kCR;
    buffer_[text_size + 1] = format::kLF;
    length_ = static_cast<std::uint16_t>(text_size + kEndMarkSize);
    // A new text: nothing of the row tables is kept.
    change_ = Change{};
    layout_current_ = false;
    untouched_before_ = 0;
    row_starts_[0] = 0;
    layout_mark_ = 0;
    top_row = 0;
    extend_layout(kRowLimit);
}

std::int16_t TextModel::place_cursor() {
    cursor.y = static_cast<std::int16_t>((cursor.row - top_row) * format::kRowHeight);
    std::uint16_t offset = row_start(cursor.row);
    const int positions = row_positions(cursor.row);
    int x = 0;
    for (int position = 0; position < positions && offset < length_; ++position) {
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

}  // namespace jot::text
