#include "text/text_model.hpp"

#include <algorithm>

#include "display/geometry.hpp"

namespace jot::text {

using display::kNarrowWidth;
using display::kRowHeight;
using display::kTabStep;
using display::kTextLeft;
using display::kTextRight;
using display::kWideWidth;

std::int16_t position_count(std::span<const std::uint8_t> s) {
    std::int16_t count = 0;
    std::size_t i = 0;
    while (i < s.size() && s[i] != 0) {
        ++count;
        if (is_lead_byte(s[i])) {
            ++i;
            if (i < s.size() && s[i] != 0) ++i;
        } else if (s[i] == kCR && i + 1 < s.size() && s[i + 1] == kLF) {
            i += 2;
        } else {
            ++i;
        }
    }
    return count;
}

void TextModel::open_gap(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    const auto n = static_cast<std::uint16_t>(bytes.size());
    std::copy_backward(buffer_.begin() + offset, buffer_.begin() + length_,
                       buffer_.begin() + length_ + n);
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + offset);
    length_ = static_cast<std::uint16_t>(length_ + n);
}

void TextModel::close_gap(std::uint16_t offset, std::uint16_t count) {
    std::copy(buffer_.begin() + offset + count, buffer_.begin() + length_,
              buffer_.begin() + offset);
    length_ = static_cast<std::uint16_t>(length_ - count);
}

RowMeasure TextModel::row_layout(std::uint16_t start) const {
    // The comparisons differ on purpose: a two-byte character may end exactly at the right edge,
    // a one-byte character may not, and a tab must leave room for a two-byte character.
    int x = kTextLeft;
    std::uint16_t a = start;
    std::uint8_t count = 0;
    while (x < kTextRight && a < length_) {
        const std::uint8_t c = buffer_[a];
        if (two_byte_at(a)) {
            x += kWideWidth;
            if (x > kTextRight) break;
            a = static_cast<std::uint16_t>(a + 2);
        } else if (c == kCR) {
            ++a;
            if (a < length_ && buffer_[a] == kLF) ++a;
            return {a, static_cast<std::uint8_t>(count + 1)};
        } else if (c == kTab) {
            x = kTextLeft + ((x - kTextLeft) / kTabStep) * kTabStep + kTabStep;
            if (x >= kTextRight - kWideWidth) break;
            ++a;
        } else {
            x += kNarrowWidth;
            if (x >= kTextRight) break;
            ++a;
        }
        ++count;
    }
    return {a, count};
}

void TextModel::store_row(std::int16_t row, std::uint16_t start, std::uint8_t positions) {
    row_starts_[index(row)] = start;
    row_positions_[index(row)] = positions;
}

void TextModel::extend_layout(std::int16_t last) {
    std::int16_t i = layout_mark_;
    if (i >= last) return;
    std::uint16_t a = row_start(i);
    while (i <= last) {
        const RowMeasure row = row_layout(a);
        store_row(i, a, row.positions);
        a = row.next;
        layout_mark_ = i;
        row_count_ = static_cast<std::int16_t>(i + 1);
        if (a >= length_) {
            // One more than the row's positions keeps a step right at the end of the text on
            // the end mark instead of wrapping to a row that does not exist.
            row_positions_[index(i)] = static_cast<std::uint8_t>(row.positions + 1);
            store_row(static_cast<std::int16_t>(i + 1), a, 0);
            return;
        }
        if (i == kRowLimit) {
            // The last row that is ever laid out still needs its end: the rows are drawn from
            // one row start to the next. The text behind it is neither shown nor reachable.
            store_row(static_cast<std::int16_t>(i + 1), a, 0);
            return;
        }
        ++i;
    }
}

void TextModel::setup_text(std::uint16_t n) {
    buffer_[n] = kCR;
    buffer_[n + 1] = kLF;
    length_ = static_cast<std::uint16_t>(n + kEndMarkSize);
    row_starts_[0] = 0;
    layout_mark_ = 0;
    top_row = 0;
    extend_layout(kRowLimit);
}

std::int16_t TextModel::place_cursor() {
    cursor.y = static_cast<std::int16_t>((cursor.row - top_row) * kRowHeight);
    std::uint16_t o = row_start(cursor.row);
    const int n = row_positions(cursor.row);
    int x = 0;
    for (int i = 0; i < n && o < length_; ++i) {
        if (buffer_[o] == kCR) {
            cursor.column = static_cast<std::int16_t>(i);
            cursor.offset = o;
            cursor.x = static_cast<std::int16_t>(x);
            return cursor.x;
        }
        if (i == cursor.column) {
            cursor.offset = o;
            cursor.x = static_cast<std::int16_t>(x);
            return cursor.x;
        }
        if (two_byte_at(o)) {
            x += kWideWidth;
            o = static_cast<std::uint16_t>(o + 2);
        } else if (buffer_[o] == kTab) {
            x = (x / kTabStep + 1) * kTabStep;
            ++o;
        } else {
            x += kNarrowWidth;
            ++o;
        }
    }
    cursor.column = static_cast<std::int16_t>(n);
    cursor.offset = o;
    cursor.x = static_cast<std::int16_t>(x);
    return cursor.x;
}

std::int16_t TextModel::set_cursor(std::int16_t column, std::int16_t row) {
    cursor.column = column;
    cursor.row = row;
    return place_cursor();
}

std::uint16_t TextModel::position_offset() const {
    std::uint16_t o = row_start(cursor.row);
    for (int i = 0; i < cursor.column && o < length_; ++i) {
        o = static_cast<std::uint16_t>(o + (two_byte_at(o) ? 2 : 1));
    }
    return o;
}

}  // namespace jot::text
