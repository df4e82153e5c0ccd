// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document: the text buffer with its end mark, the rows it is laid out in, the view and the
// cursor, and the modified flag. Every other part of the editor reads and changes the text
// through this model, and the model alone writes the rows: a change takes the layout back to
// where it can have altered it, and a change at the cursor lays the altered rows out again.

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

// What laying the rows out again after a change at the cursor found, for the redraw.
struct Relayout {
    std::int16_t next_row = 0;  // the row after the last one laid out again from the cursor row
    bool reached_end = false;   // those rows ran to the end of the text
    // The cursor row starts further on than before: the row above it, broken by the width with
    // room left over, took what now stands at the change.
    bool row_above_took_some = false;
};

// Positions in a zero-terminated byte string: a two-byte character and CR LF count one each.
std::int16_t position_count(std::span<const std::uint8_t> s);

class TextModel {
  public:
    // The 16384-byte block the text lives in, allocated at start-up.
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
    // still text. A lead byte just before the end mark stands alone, so the end mark always
    // ends the last row.
    bool two_byte_at(std::uint16_t offset) const {
        return format::is_lead_byte(buffer_[offset]) && offset + 1 < length_ - kEndMarkSize;
    }

    // An insertion (the caller has checked the capacity) or a deletion at the cursor: the rows
    // are laid out again from the cursor row until one has merely moved, and then as far as
    // the view needs. The cursor keeps its row and column, and its derived fields their old
    // values, which the redraw of the changed rows goes by.
    Relayout insert_at_cursor(std::span<const std::uint8_t> bytes);
    Relayout delete_at_cursor(std::uint16_t count);

    // Block moves of the text behind offset (the caller has checked the capacity). The text is
    // modified, and the rows the change can have altered are laid out again, from the row
    // above the change's when the change is at its row's start, until one has merely moved.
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
    // How far the layout reaches: rows 0 to the mark are laid out for the text as it is, and
    // the row after the mark starts where it should (-1 before the first layout).
    std::int16_t layout_mark() const { return layout_mark_; }
    // Rows measured since the start (each row_layout the model made), for the benchmarks and
    // the tests of how lazy the layout is.
    std::uint32_t rows_laid_out() const { return rows_laid_out_; }

    // The cursor's offset, x and y from its row and column, the column brought back into its
    // row; gives x. Whatever moves the cursor places it before the bar is shown again.
    std::int16_t place_cursor();
    // The same from a place on the cursor's row whose offset and x are known, at or before the
    // cursor's column: what a step or an insertion left unchanged is not walked again.
    std::int16_t place_cursor_from(std::int16_t column, std::uint16_t offset, std::int16_t x);
    std::int16_t set_cursor(std::int16_t column, std::int16_t row);
    std::uint16_t position_offset() const;

    // The characters of the text: the length of the one at offset (1, or 2 for a two-byte
    // character), the same walk the rows are laid out by.
    std::uint16_t character_length(std::uint16_t offset) const {
        return two_byte_at(offset) ? 2 : 1;
    }
    // The line and column of an offset at a character's start (the end mark's is the text's
    // end: the line after a last line end, or the last line's end).
    LinePosition line_position(std::uint16_t offset) const;
    // The start of a line (from 1); past the text's last line, the start of the last line, which
    // is the one holding the text's last character (none after a last line end).
    std::uint16_t line_start(std::uint16_t line) const;
    // The row an offset at a character's start is in, the rows laid out as far as that; the last
    // row laid out when the offset is beyond the rows ever laid out.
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
        // Where the text as it was goes on, in the new text: behind what went in.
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
    // Lays the row out from start as the layout's last row: the start of the row behind it, or
    // nothing when the text ends in it (the text's end is then laid out too).
    std::optional<std::uint16_t> lay_out_newest(std::int16_t row, std::uint16_t start);
    void finish_text(std::int16_t row, std::uint8_t positions, std::uint16_t end);

    // The old entries of the rows the walk overwrote: a walk that stops where the rows have
    // moved down by a row or two (a line end put in) takes the last of them over moved.
    struct OldRow {
        std::uint16_t start = 0;
        std::uint8_t positions = 0;
    };
    // How many rows a line end put in or taken out moves the rest by, at most, for the walk to
    // recognise them; further moves are laid out.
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
