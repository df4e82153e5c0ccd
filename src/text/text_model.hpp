// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document: the text buffer with its end mark, the rows the text is laid out in, the view,
// the cursor and the modified flag. Every other part of the editor reads and changes the text
// through this model. Only the model writes the rows: after a change, it lays the rows out
// again from the first row the change can have altered.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "format/sjis.hpp"
#include "text/line_positions.hpp"

namespace jot::text {

inline constexpr std::uint16_t kTextCapacity = 16000;
inline constexpr std::size_t kTextBufferSize = 16384;
inline constexpr std::int16_t kRowLimit = 1024;  // the last row index that is ever laid out
inline constexpr std::size_t kRowTableSize = 1026;
inline constexpr std::uint16_t kEndMarkSize = 2;  // CR LF behind the text

struct Cursor {
    std::int16_t row = 0;      // index of the cursor's row; from top row to top row + 10
    std::int16_t column = 0;   // position index within the row
    std::uint16_t offset = 0;  // buffer offset of the position under the cursor (derived)
    std::int16_t x = 0;        // pixels from the text area's left edge (derived)
    std::int16_t y = 0;        // pixels from the text area's top (derived)
};

struct RowMeasure {
    std::uint16_t next = 0;      // where the following row starts
    std::uint8_t positions = 0;  // positions in the measured row
};

// What the model found when it laid the rows out again after a change at the cursor. The
// redraw goes by it.
struct Relayout {
    std::int16_t next_row = 0;  // the first row not laid out again: the redraw stops before it
    bool reached_end = false;   // the rows laid out again ran to the end of the text
    // The cursor row now starts further on than before. The row above it was broken by the
    // width and had room left over, so it took what now stands at the change.
    bool row_above_took_some = false;
};

// Counts the positions in a zero-terminated byte string. A two-byte character is one
// position, and so is a CR LF.
std::int16_t position_count(std::span<const std::uint8_t> s);

class TextModel {
  public:
    // Hands the model the 16384-byte block the text lives in, allocated at start-up.
    void attach_buffer(std::span<std::uint8_t> block) { buffer_ = block; }
    bool has_buffer() const { return buffer_.size() >= kTextBufferSize; }

    std::uint16_t length() const { return length_; }  // bytes in use, end mark included
    std::uint16_t text_size() const { return static_cast<std::uint16_t>(length_ - kEndMarkSize); }
    std::uint8_t byte_at(std::uint16_t offset) const { return buffer_[offset]; }
    // For reading a new text in, which setup_text() then takes.
    std::span<std::uint8_t> buffer() {
        line_positions_.clear();
        return buffer_;
    }
    std::span<const std::uint8_t> text() const { return buffer_.first(length_ - kEndMarkSize); }
    std::span<const std::uint8_t> bytes(std::uint16_t from, std::uint16_t to) const {
        return buffer_.subspan(from, to - from);
    }

    // Whether the byte at offset starts a two-byte character: a lead byte whose trail byte is
    // still part of the text. A lead byte just before the end mark stands alone, so the end
    // mark always ends the last row.
    bool two_byte_at(std::uint16_t offset) const {
        return format::is_lead_byte(buffer_[offset]) && offset + 1 < length_ - kEndMarkSize;
    }

    // Insert or delete at the cursor; for an insertion, the caller has checked the capacity.
    // The rows are laid out again from the cursor row (or the row above it, when the cursor is
    // at its row's start) until a row turns out to have merely moved. Then the layout goes on
    // as far as the view needs. The cursor keeps its row and column. Its derived fields keep
    // their old values, because the redraw of the changed rows goes by them.
    Relayout insert_at_cursor(std::span<const std::uint8_t> bytes);
    Relayout delete_at_cursor(std::uint16_t count);

    // Open a gap at offset and fill it with bytes, or close a gap of count bytes there, by
    // moving the text behind offset; the caller has checked the capacity. The text becomes
    // modified. The rows the change can have altered are laid out again, until a row turns out
    // to have merely moved. The walk starts at the change's row, or at the row above when the
    // change is at its row's start.
    void open_gap(std::uint16_t offset, std::span<const std::uint8_t> bytes);
    void close_gap(std::uint16_t offset, std::uint16_t count);

    RowMeasure row_layout(std::uint16_t start) const;
    void extend_layout(std::int16_t last);
    void setup_text(std::uint16_t text_size);
    void empty_text() { setup_text(0); }

    std::uint16_t row_start(std::int16_t row) const { return row_starts_[index(row)]; }
    std::uint8_t row_positions(std::int16_t row) const { return row_positions_[index(row)]; }
    std::int16_t row_count() const { return row_count_; }
    void reset_row_count() { row_count_ = 0; }
    // How far the layout reaches. Rows 0 to the mark are laid out for the current text, and the
    // start of the row after the mark is right too. The mark is -1 before the first layout.
    std::int16_t layout_mark() const { return layout_mark_; }
    // Counts the rows the model has measured since the start (each row_layout it made). The
    // benchmarks and the tests of the lazy layout read it.
    std::uint32_t rows_laid_out() const { return rows_laid_out_; }

    // Derives the cursor's offset, x and y from its row and column, and returns x. A column
    // beyond the row's end is brought back into the row. Whatever moves the cursor calls this
    // before the cursor bar is shown again.
    std::int16_t place_cursor();
    // Does the same, starting from a known place on the cursor's row: a column at or before the
    // cursor's, with its offset and x. The part of the row that a step or an insertion left
    // unchanged is then not walked again.
    std::int16_t place_cursor_from(std::int16_t column, std::uint16_t offset, std::int16_t x);
    std::int16_t set_cursor(std::int16_t column, std::int16_t row);
    std::uint16_t position_offset() const;

    // The length of the character at offset: 1, or 2 for a two-byte character. The rows are
    // laid out by the same walk.
    std::uint16_t character_length(std::uint16_t offset) const {
        return two_byte_at(offset) ? 2 : 1;
    }
    // The line and column of an offset at a character's start. The end mark's offset gives the
    // text's end: the line after a final line end, or else the end of the last line.
    LinePosition line_position(std::uint16_t offset) const;
    // The start of a line, counted from 1. A line past the text's last line gives the start of
    // the last line. The last line is the one that holds the text's last character: a final
    // line end starts no line after it.
    std::uint16_t line_start(std::uint16_t line) const;
    // The row that holds an offset at a character's start. It lays the rows out as far as that
    // row. For an offset beyond the last row that is ever laid out, it gives that last row.
    std::int16_t row_of(std::uint16_t offset);
    // The positions from the row's start to an offset in it.
    std::int16_t column_of(std::int16_t row, std::uint16_t offset) const;

    Cursor cursor;
    std::int16_t top_row = 0;
    bool modified = false;

  private:
    static std::size_t index(std::int16_t row) {
        return row < 0 ? 0 : static_cast<std::size_t>(row < kRowLimit + 1 ? row : kRowLimit + 1);
    }

    // What a change did to the text: where, and by how much the bytes behind it moved.
    struct Change {
        std::uint16_t at = 0;
        int shift = 0;
        // Where the old text resumes in the new text: just behind what went in.
        std::uint16_t end() const { return static_cast<std::uint16_t>(at + std::max(shift, 0)); }
    };
    void move_text_for_gap(std::uint16_t offset, std::span<const std::uint8_t> bytes);
    void move_text_to_close(std::uint16_t offset, std::uint16_t count);
    std::optional<std::int16_t> first_row_to_walk(std::uint16_t at) const;
    Relayout relayout_at_cursor(const Change& change, std::uint16_t cursor_row_start_before);
    Relayout relayout_change(const Change& change, std::optional<std::int16_t> first_row);
    Relayout walk_altered_rows(const Change& change, std::int16_t first_row);
    Relayout end_walk_at(std::int16_t row, std::uint16_t start);
    std::optional<std::int16_t> moved_row_offset(std::int16_t row, std::uint16_t start,
                                                 const Change& change, std::int16_t old_mark) const;
    Relayout take_moved_rows(std::int16_t row, std::int16_t offset, int shift,
                             std::int16_t old_mark);
    RowMeasure lay_out_row(std::uint16_t start);
    void set_row(std::int16_t row, std::uint16_t start, std::uint8_t positions);
    // Lays the row out from start as the layout's last row. Returns the start of the next row,
    // or nothing when the text ends in this row; the text's end is then laid out too.
    std::optional<std::uint16_t> lay_out_newest(std::int16_t row, std::uint16_t start);
    void finish_text(std::int16_t row, std::uint8_t positions, std::uint16_t end);

    // The old entries of the rows the walk overwrote. When a line end goes in, the rows behind
    // it move down by a row or two. A walk that stops there takes the last of these entries
    // over, moved.
    struct OldRow {
        std::uint16_t start = 0;
        std::uint8_t positions = 0;
    };
    // The walk recognises the rows behind a change as moved when a line end put in or taken out
    // moved them by at most this many rows. Rows that moved further are laid out again.
    static constexpr std::int16_t kLargestRowOffset = 2;
    static constexpr auto kRowOffsets = std::to_array<std::int16_t>({0, -1, 1, -2, 2});
    static_assert(kRowOffsets.size() == 2 * kLargestRowOffset + 1);
    struct Walk {
        std::int16_t first = 0;
        std::int16_t last = -1;
        std::array<OldRow, kLargestRowOffset> kept{};
    };
    static std::size_t kept_slot(std::int16_t row) {
        return static_cast<std::size_t>(row) % kLargestRowOffset;
    }
    bool walked(std::int16_t row) const { return row >= walk_.first && row <= walk_.last; }
    void keep_overwritten(std::int16_t row);
    std::uint16_t old_start(std::int16_t row) const;
    std::uint8_t old_positions(std::int16_t row) const;

    std::span<std::uint8_t> buffer_;
    std::uint16_t length_ = kEndMarkSize;
    std::array<std::uint16_t, kRowTableSize> row_starts_{};
    std::array<std::uint8_t, kRowTableSize> row_positions_{};
    std::int16_t row_count_ = 0;
    std::int16_t layout_mark_ = -1;
    Walk walk_;
    std::uint32_t rows_laid_out_ = 0;
    // The places line_position() walked to, kept for the next walk (not the text's state).
    mutable LinePositions line_positions_;
};

}  // namespace jot::text
