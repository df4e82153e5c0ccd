// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/movement.hpp"

#include <algorithm>

#include "edit/word_edges.hpp"
#include "format/screen_layout.hpp"

namespace jot::edit {

using display::DrawMode;
using format::kTextRows;

namespace {
constexpr std::int16_t kBottomScreenRow = format::kTextRows - 1;
// The layout's look-ahead: the row below the last shown one must be current before it is drawn.
constexpr std::int16_t kLookAhead = format::kTextRows + 1;
// A page down moves the top by at most one page and then draws one page plus the look-ahead row.
// Three pages of layout cover that reach, so the last full page is judged on rows that have been
// laid out.
constexpr std::int16_t kPageDownLookAhead = 3 * format::kTextRows;
}  // namespace

// In a row of 5 positions, a step from column 4 gives column 5, which wraps to column 0 of the
// next row. The wrap goes through cursor_down, so the view scrolls when the cursor leaves the
// bottom row.
void Movement::step_right() {
    text::Cursor& cursor = model_.cursor;
    model_.extend_layout(static_cast<std::int16_t>(cursor.row + 1));
    const text::Cursor before = cursor;
    ++cursor.column;
    if (cursor.column >= model_.row_positions(cursor.row)) {
        cursor.column = 0;
        cursor_down();
        model_.place_cursor();
    } else {
        // One position on from where the cursor stood.
        model_.place_cursor_from(before.column, before.offset, before.x);
    }
}

void Movement::step_left() {
    text::Cursor& cursor = model_.cursor;
    // At the text's start cursor_up would keep row 0, and the wrap below would throw the cursor to
    // that row's last position.
    if (cursor.offset == 0) return;
    --cursor.column;
    if (cursor.column < 0) {
        cursor_up();
        // The column can be set only now, because it is counted in the row that cursor_up moved
        // to. A row of 5 positions gives column 4.
        cursor.column = static_cast<std::int16_t>(model_.row_positions(cursor.row) - 1);
    }
    // After a wrap this second placing is needed: cursor_up placed the cursor while the column was
    // still -1.
    model_.place_cursor();
}

void Movement::cursor_right() {
    screen_.hide_cursor_bar();
    step_right();
    screen_.show_cursor_bar();
}

void Movement::cursor_left() {
    screen_.hide_cursor_bar();
    step_left();
    screen_.show_cursor_bar();
}

void Movement::cursor_up() {
    text::Cursor& cursor = model_.cursor;
    screen_.hide_cursor_bar();
    if (cursor.row != 0) {
        --cursor.row;
        if (cursor.row < model_.top_row) {
            // The shown rows are shifted on the screen and only the uncovered top row is drawn, so
            // the scroll and top_row must change together by exactly one row.
            screen_.scroll_text_area(display::Screen::Scroll::kDown);
            --model_.top_row;
            drawer_.draw_row(model_.top_row, 0, DrawMode::kWholeRow);
        }
    }
    model_.place_cursor();
    screen_.show_cursor_bar();
}

void Movement::cursor_down() {
    text::Cursor& cursor = model_.cursor;
    // This comes before row_count is read below, and it also readies the row that a scroll brings
    // in at the bottom.
    model_.extend_layout(static_cast<std::int16_t>(model_.top_row + kLookAhead));
    screen_.hide_cursor_bar();
    if (cursor.row < model_.row_count() - 1) {
        ++cursor.row;
        if (cursor.row >= model_.top_row + format::kTextRows) {
            screen_.scroll_text_area(display::Screen::Scroll::kUp);
            ++model_.top_row;
            drawer_.draw_row(static_cast<std::int16_t>(model_.top_row + kBottomScreenRow),
                             kBottomScreenRow, DrawMode::kWholeRow);
        }
    }
    model_.place_cursor();
    screen_.show_cursor_bar();
}

// The cursor keeps its screen row while the view moves. With top row 2 and cursor row 5, the top
// stops at 0 and the cursor lands on row 3. When the view is already at the top, the cursor stays
// where it is.
void Movement::page_up() {
    text::Cursor& cursor = model_.cursor;
    const auto screen_row = static_cast<std::int16_t>(cursor.row - model_.top_row);
    screen_.hide_cursor_bar();
    if (model_.top_row > 0) {
        model_.top_row = std::max<std::int16_t>(
            0, static_cast<std::int16_t>(model_.top_row - format::kTextRows));
        cursor.row =
            std::max<std::int16_t>(0, static_cast<std::int16_t>(model_.top_row + screen_row));
        view_redraw(Redraw::kAll);
    }
    model_.place_cursor();
    screen_.show_cursor_bar();
}

void Movement::page_down() {
    text::Cursor& cursor = model_.cursor;
    const auto screen_row = static_cast<std::int16_t>(cursor.row - model_.top_row);
    model_.extend_layout(static_cast<std::int16_t>(model_.top_row + kPageDownLookAhead));
    screen_.hide_cursor_bar();
    // This is negative for a text shorter than the screen, so the test below fails and nothing
    // moves. Otherwise the last page stays full: from top row 40 with last_top 43, a cursor on row
    // 42 goes to 45.
    const auto last_top = static_cast<std::int16_t>(model_.row_count() - format::kTextRows);
    if (model_.top_row < last_top) {
        model_.top_row =
            std::min(static_cast<std::int16_t>(model_.top_row + format::kTextRows), last_top);
        cursor.row = std::min(static_cast<std::int16_t>(model_.top_row + screen_row),
                              static_cast<std::int16_t>(model_.row_count() - 1));
        view_redraw(Redraw::kAll);
    }
    model_.place_cursor();
    screen_.show_cursor_bar();
}

void Movement::row_start() {
    screen_.hide_cursor_bar();
    model_.set_cursor(0, model_.cursor.row);
    screen_.show_cursor_bar();
}

void Movement::row_end() {
    screen_.hide_cursor_bar();
    const std::int16_t row = model_.cursor.row;
    model_.set_cursor(model_.row_positions(row), row);
    screen_.show_cursor_bar();
}

void Movement::text_start() {
    screen_.hide_cursor_bar();
    model_.cursor.row = 0;
    model_.cursor.column = 0;
    model_.top_row = 0;
    view_redraw(Redraw::kAll);
    model_.place_cursor();
    screen_.show_cursor_bar();
}

void Movement::text_end() {
    text::Cursor& cursor = model_.cursor;
    screen_.hide_cursor_bar();
    // The whole text is laid out first, since the last row is taken from row_count.
    model_.extend_layout(text::kRowLimit);
    cursor.column = 0;
    cursor.row = static_cast<std::int16_t>(model_.row_count() - 1);
    // The last row comes to the bottom of the screen, or the top stays at 0 when the text is
    // shorter than that.
    model_.top_row =
        std::max<std::int16_t>(0, static_cast<std::int16_t>(cursor.row - kBottomScreenRow));
    view_redraw(Redraw::kAll);
    model_.set_cursor(model_.row_positions(cursor.row), cursor.row);
    screen_.show_cursor_bar();
}

void Movement::word_left() {
    move_to(previous_word_start(model_, model_.position_offset()));
}

void Movement::word_right() {
    move_to(next_word_start(model_, model_.position_offset()));
}

void Movement::go_to_line(std::uint16_t line) {
    move_to(model_.line_start(line));
}

// The view moves as little as it can: a target one row below the shown ones raises top_row by one.
// A target already in view leaves top_row alone, and no row is redrawn.
void Movement::move_to(std::uint16_t offset) {
    screen_.hide_cursor_bar();
    const std::int16_t row = model_.row_of(offset);
    const std::int16_t top = model_.top_row;
    if (row < top) {
        model_.top_row = row;
    } else if (row > top + kBottomScreenRow) {
        model_.top_row = static_cast<std::int16_t>(row - kBottomScreenRow);
    }
    // The cursor is placed before the redraw, which shows the bar again at the end.
    model_.set_cursor(model_.column_of(row, offset), row);
    if (model_.top_row != top) view_redraw(Redraw::kAll);
    screen_.show_cursor_bar();
}

void Movement::view_redraw(Redraw mode) {
    const std::int16_t top = model_.top_row;
    auto last = static_cast<std::int16_t>(top + format::kTextRows);
    model_.extend_layout(static_cast<std::int16_t>(last + 1));
    // The cap is taken after the layout call, which may change the row count.
    last = std::min(last, model_.row_count());
    const std::int16_t cursor_row = model_.cursor.row;
    screen_.hide_cursor_bar();
    for (std::int16_t row = top; row < last; ++row) {
        // With the cursor on row 7, kFromCursor draws from row 7 and kFromRowAbove from row 6.
        const bool wanted = mode == Redraw::kAll ||
                            (mode == Redraw::kFromCursor && row >= cursor_row) ||
                            (mode == Redraw::kFromRowAbove && row >= cursor_row - 1);
        if (wanted)
            drawer_.draw_row(row, static_cast<std::int16_t>(row - top), DrawMode::kWholeRow);
    }
    // Screen rows below the text's end are cleared in every mode, so that nothing old remains
    // after the text shrinks. If top lies past the last row, last - top is negative, and the limit
    // of 0 makes the loop clear the whole text area.
    for (auto screen_row = static_cast<std::int16_t>(std::max<int>(0, last - top));
         screen_row < format::kTextRows; ++screen_row) {
        screen_.clear_row(screen_row);
    }
    screen_.show_cursor_bar();
}

}  // namespace jot::edit
