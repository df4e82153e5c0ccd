// SPDX-License-Identifier: GPL-3.0-or-later
// text::Cursor movement over the rows and the screen that follows it: steps at the row and text
// ends, the kept column index, one-row scrolls inside video memory, page moves, the jumps to the
// text ends, and the view redraw.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "format/screen_layout.hpp"
#include "support/editing_bench.hpp"

namespace jot::edit {
namespace {

using format::kTextRows;
using test::copies;
using test::EditingBench;
using test::kLineEnd;
using test::kNarrowPerRow;
using test::label;
using test::numbered_lines;
using test::row_text;
using test::shown;
using test::ShownRows;

using Operation = void (Movement::*)();

// A pixel that neither the glyphs, the row clears (they stop at x = 638) nor the screen decoder
// touch, but that a text area scroll carries along with its row.
constexpr int kMarkerX = 639;
constexpr int kMarkerLine = 2;
// Where the cursor stands at the end of a row of one-byte characters broken by the width.
constexpr std::int16_t kNarrowRowEndX = kNarrowPerRow * format::kNarrowWidth;

// The text area showing numbered rows from `top` on, blank below the last of `count`.
ShownRows numbered_view(int top, int count) {
    ShownRows rows;
    for (int k = 0; k < format::kTextRows && top + k < count; ++k)
        rows[static_cast<std::size_t>(k)] = row_text(label(top + k));
    return rows;
}

void set_marker(EditingBench& bench, std::int16_t screen_row) {
    bench.machine.video().set_pixel(kMarkerX, format::row_top(screen_row) + kMarkerLine, true);
}

bool marker_in(const EditingBench& bench, std::int16_t screen_row) {
    return bench.machine.video().pixel(kMarkerX, format::row_top(screen_row) + kMarkerLine);
}

class MovementTest : public ::testing::Test {
  protected:
    text::Cursor& cursor() { return bench.model.cursor; }
    void run(Operation op) { (bench.movement.*op)(); }

    EditingBench bench;
};

// Every key operation, from places where it nests a scroll, a row change or nothing: the bar
// ends up drawn once, at the cursor, and the screen is what a fresh view of the result shows.
TEST_F(MovementTest, KeyOperationsEndWithOneBarAndACurrentScreen) {
    struct Op {
        std::string_view name;
        Operation op;
    };
    const Op ops[] = {
        {"left", &Movement::cursor_left},      {"right", &Movement::cursor_right},
        {"up", &Movement::cursor_up},          {"down", &Movement::cursor_down},
        {"page up", &Movement::page_up},       {"page down", &Movement::page_down},
        {"row start", &Movement::row_start},   {"row end", &Movement::row_end},
        {"text start", &Movement::text_start}, {"text end", &Movement::text_end},
    };
    struct Start {
        std::string_view name;
        std::int16_t top, row, column;
    };
    const Start starts[] = {
        {"top screen row, column 0", 5, 5, 0},
        {"bottom screen row, line end", 5, 15, 3},
        {"middle", 5, 10, 1},
    };
    constexpr int kRows = 30;
    for (const Start& start : starts) {
        for (const Op& op : ops) {
            SCOPED_TRACE(std::string(op.name) + " from " + std::string(start.name));
            bench.load(numbered_lines(kRows));
            bench.show_at(start.top, start.row, start.column);
            run(op.op);
            EXPECT_TRUE(bench.one_bar_at_cursor());
            EXPECT_TRUE(bench.screen_matches_fresh_view());
            EXPECT_GE(cursor().row, bench.model.top_row);
            EXPECT_LT(cursor().row, bench.model.top_row + format::kTextRows);
            EXPECT_FALSE(bench.model.modified);
        }
    }
}

struct MoveCase {
    std::string_view name;
    std::string text;
    std::int16_t row, column;  // where the cursor starts; the view starts at row 0
    Operation op;
    std::int16_t want_row, want_column, want_x;
};

class MoveCaseTest : public MovementTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCaseTest, CursorEndsWhereExpected) {
    const MoveCase& c = GetParam();
    bench.load(c.text);
    bench.show_at(0, c.row, c.column);
    run(c.op);
    EXPECT_EQ(cursor().row, c.want_row);
    EXPECT_EQ(cursor().column, c.want_column);
    EXPECT_EQ(cursor().x, c.want_x);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

const std::string kWidthBroken = copies("a", kNarrowPerRow + 3) + "\r\nnext";  // rows 77 + 3
const std::string kLongShortLong = copies("a", 60) + "\r\nabc\r\n" + copies("b", 60);

INSTANTIATE_TEST_SUITE_P(
    Movement, MoveCaseTest,
    ::testing::Values(
        MoveCase{"LeftAtTextStart", "abc\r\ndef", 0, 0, &Movement::cursor_left, 0, 0, 0},
        MoveCase{"RightOnEndMark", "abc\r\ndef", 1, 3, &Movement::cursor_right, 1, 3, 24},
        MoveCase{"RightOnEmptyText", "", 0, 0, &Movement::cursor_right, 0, 0, 0},
        MoveCase{"RightOnLineEnd", "abc\r\ndef", 0, 3, &Movement::cursor_right, 1, 0, 0},
        MoveCase{"RightInRow", "abc\r\ndef", 0, 1, &Movement::cursor_right, 0, 2, 16},
        MoveCase{"LeftAtColumnZeroToLineEnd", "abc\r\ndef", 1, 0, &Movement::cursor_left, 0, 3, 24},
        // A lead byte with nothing but the end mark behind it is a one-byte character.
        MoveCase{"RightOverTrailingLeadByte", "a\x82", 0, 1, &Movement::cursor_right, 0, 2, 16},
        MoveCase{"LeftOverTwoByteCharacter", "\x82\xA0\x82\xA2", 0, 2, &Movement::cursor_left, 0, 1,
                 16},
        MoveCase{"LeftAtColumnZeroOntoWidthBrokenRowsLastCharacter", kWidthBroken, 1, 0,
                 &Movement::cursor_left, 0, kNarrowPerRow - 1,
                 kNarrowRowEndX - format::kNarrowWidth},
        MoveCase{"RightFromWidthBrokenRowsLastCharacter", kWidthBroken, 0, kNarrowPerRow - 1,
                 &Movement::cursor_right, 1, 0, 0},
        MoveCase{"EndOnWidthBrokenRowGoesBehindTheLastCharacter", kWidthBroken, 0, 5,
                 &Movement::row_end, 0, kNarrowPerRow, kNarrowRowEndX},
        MoveCase{"RightFromBehindWidthBrokenRow", kWidthBroken, 0, kNarrowPerRow,
                 &Movement::cursor_right, 1, 0, 0},
        MoveCase{"EndOnRowWithLineEnd", "abc\r\ndef", 0, 0, &Movement::row_end, 0, 3, 24},
        MoveCase{"HomeFromLineEnd", "abc\r\ndef", 1, 3, &Movement::row_start, 1, 0, 0},
        MoveCase{"UpOnRowZero", "abc\r\ndef", 0, 2, &Movement::cursor_up, 0, 2, 16},
        MoveCase{"DownOnLastRow", "abc\r\ndef", 1, 2, &Movement::cursor_down, 1, 2, 16},
        MoveCase{"DownOntoShortRowTakesItsLineEnd", kLongShortLong, 0, 50, &Movement::cursor_down,
                 1, 3, 24},
        MoveCase{"UpOntoShortRowTakesItsLineEnd", kLongShortLong, 2, 50, &Movement::cursor_up, 1, 3,
                 24},
        MoveCase{"DownOntoLongRowKeepsTheIndex", kLongShortLong, 1, 3, &Movement::cursor_down, 2, 3,
                 24},
        MoveCase{"TextStart", kLongShortLong, 2, 7, &Movement::text_start, 0, 0, 0},
        MoveCase{"TextEndOnTextEndingInLineEnd", "abc\r\n", 0, 1, &Movement::text_end, 1, 0, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& test) { return std::string(test.param.name); });

// Down from column 50 to a short row brings the column onto its line end, and the reduced
// column is all that is kept for the next row.
TEST_F(MovementTest, ColumnReducedOnAShortRowStaysReduced) {
    bench.load(kLongShortLong);
    bench.show_at(0, 0, 50);
    bench.movement.cursor_down();
    EXPECT_EQ(cursor().column, 3);
    bench.movement.cursor_down();
    EXPECT_EQ(cursor().row, 2);
    EXPECT_EQ(cursor().column, 3);
    EXPECT_EQ(cursor().x, 3 * format::kNarrowWidth);
}

// The shown rows move up one screen row inside video memory (the marker pixel goes with its
// row) and only the new bottom row is drawn.
TEST_F(MovementTest, DownOnTheBottomScreenRowScrollsUp) {
    constexpr int kRows = 30;
    bench.load(numbered_lines(kRows));
    bench.show_at(0, format::kTextRows - 1, 0);
    set_marker(bench, 5);
    bench.movement.cursor_down();
    EXPECT_EQ(bench.model.top_row, 1);
    EXPECT_EQ(cursor().row, format::kTextRows);
    EXPECT_EQ(bench.shown_rows(), numbered_view(1, kRows));
    EXPECT_TRUE(marker_in(bench, 4));
    EXPECT_FALSE(marker_in(bench, 5));
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

TEST_F(MovementTest, UpOnTheTopScreenRowScrollsDown) {
    constexpr int kRows = 30;
    bench.load(numbered_lines(kRows));
    bench.show_at(5, 5, 2);
    set_marker(bench, 5);
    bench.movement.cursor_up();
    EXPECT_EQ(bench.model.top_row, 4);
    EXPECT_EQ(cursor().row, 4);
    EXPECT_EQ(cursor().column, 2);
    EXPECT_EQ(bench.shown_rows(), numbered_view(4, kRows));
    EXPECT_TRUE(marker_in(bench, 6));
    EXPECT_FALSE(marker_in(bench, 5));
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// Right on the line end of the bottom screen row goes down through the scroll.
TEST_F(MovementTest, RightOnTheBottomLineEndScrolls) {
    constexpr int kRows = 20;
    bench.load(numbered_lines(kRows));
    bench.show_at(0, format::kTextRows - 1, 3);
    bench.movement.cursor_right();
    EXPECT_EQ(bench.model.top_row, 1);
    EXPECT_EQ(cursor().row, format::kTextRows);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_EQ(bench.shown_rows(), numbered_view(1, kRows));
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

TEST_F(MovementTest, PageUpOnTopRowZeroDoesNothing) {
    bench.load(numbered_lines(30));
    bench.show_at(0, 5, 2);
    const auto before = bench.screen_text();
    bench.movement.page_up();
    EXPECT_EQ(bench.model.top_row, 0);
    EXPECT_EQ(cursor().row, 5);
    EXPECT_EQ(cursor().column, 2);
    EXPECT_EQ(bench.screen_text().rows, before.rows);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// Page down keeps the cursor's screen row and column; the top row stops at row count - 11.
TEST_F(MovementTest, PageDownThroughThirtyRows) {
    constexpr int kRows = 30;
    bench.load(numbered_lines(kRows));
    bench.show_at(0, 4, 1);
    struct Step {
        std::int16_t top, row;
    };
    for (const Step want : {Step{11, 15}, Step{19, 23}, Step{19, 23}}) {
        bench.movement.page_down();
        EXPECT_EQ(bench.model.top_row, want.top);
        EXPECT_EQ(cursor().row, want.row);
        EXPECT_EQ(cursor().column, 1);
        EXPECT_EQ(bench.shown_rows(), numbered_view(want.top, kRows));
        EXPECT_TRUE(bench.one_bar_at_cursor());
    }
}

TEST_F(MovementTest, PageUpBackToTheTop) {
    constexpr int kRows = 30;
    bench.load(numbered_lines(kRows));
    bench.show_at(19, 23, 2);
    struct Step {
        std::int16_t top, row;
    };
    for (const Step want : {Step{8, 12}, Step{0, 4}, Step{0, 4}}) {
        bench.movement.page_up();
        EXPECT_EQ(bench.model.top_row, want.top);
        EXPECT_EQ(cursor().row, want.row);
        EXPECT_EQ(bench.shown_rows(), numbered_view(want.top, kRows));
        EXPECT_TRUE(bench.one_bar_at_cursor());
    }
}

TEST_F(MovementTest, PageDownOnATextThatFitsDoesNothing) {
    bench.load(numbered_lines(format::kTextRows));
    bench.show_at(0, 3, 1);
    bench.movement.page_down();
    EXPECT_EQ(bench.model.top_row, 0);
    EXPECT_EQ(cursor().row, 3);
    EXPECT_EQ(bench.shown_rows(), numbered_view(0, format::kTextRows));
}

// Text end shows the last row on the bottom screen row, or the whole text from the top, and
// puts the cursor on the end mark's line end.
TEST_F(MovementTest, TextEnd) {
    struct Case {
        int rows;
        std::int16_t want_top;
    };
    for (const Case c : {Case{5, 0}, Case{format::kTextRows, 0}, Case{12, 1}, Case{30, 19}}) {
        SCOPED_TRACE(c.rows);
        bench.load(numbered_lines(c.rows));
        bench.movement.text_end();
        EXPECT_EQ(bench.model.top_row, c.want_top);
        EXPECT_EQ(cursor().row, c.rows - 1);
        EXPECT_EQ(cursor().column, 3);
        EXPECT_EQ(cursor().offset, bench.model.length() - text::kEndMarkSize);
        EXPECT_EQ(bench.shown_rows(), numbered_view(c.want_top, c.rows));
        EXPECT_TRUE(bench.one_bar_at_cursor());
    }
}

TEST_F(MovementTest, TextStartFromTheEnd) {
    constexpr int kRows = 30;
    bench.load(numbered_lines(kRows));
    bench.movement.text_end();
    bench.movement.text_start();
    EXPECT_EQ(bench.model.top_row, 0);
    EXPECT_EQ(cursor().row, 0);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_EQ(bench.shown_rows(), numbered_view(0, kRows));
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// A text longer than the row limit ends, for the cursor, on row 1024.
TEST_F(MovementTest, TextEndStopsAtTheRowLimit) {
    constexpr int kLines = 1100;
    bench.load(copies("\r\n", kLines));
    bench.movement.text_end();
    EXPECT_EQ(cursor().row, text::kRowLimit);
    EXPECT_EQ(bench.model.top_row, text::kRowLimit - (format::kTextRows - 1));
    bench.movement.cursor_down();
    EXPECT_EQ(cursor().row, text::kRowLimit);
    bench.movement.cursor_right();
    EXPECT_EQ(cursor().row, text::kRowLimit);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// Row 1024 is drawn like any other row: its bytes run to the start of the row behind it, which
// the layout records although it never lays that row out.
TEST_F(MovementTest, RowAtTheRowLimitIsDrawn) {
    constexpr int kLines = 1100;
    bench.load(copies("ab\r\n", kLines));
    bench.movement.text_end();
    ShownRows want;
    want.fill("ab" + std::string(kLineEnd));
    EXPECT_EQ(bench.shown_rows(), want);
}

// Rows left over from an earlier text are blanked below the last row, whatever the mode; the
// rows above the ones a mode redraws keep what they showed.
TEST_F(MovementTest, ViewRedrawModes) {
    struct Case {
        Redraw mode;
        int first_redrawn;  // with the cursor on row 4
    };
    constexpr std::int16_t kCursorRow = 4;
    constexpr int kNewRows = 8;
    for (const Case c : {Case{Redraw::kAll, 0}, Case{Redraw::kFromCursor, kCursorRow},
                         Case{Redraw::kFromRowAbove, kCursorRow - 1}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        std::string old_text;
        std::string new_text;
        ShownRows want;
        for (int i = 0; i < format::kTextRows; ++i) {
            const std::string old_line = "old" + std::to_string(i);
            const std::string new_line = "new" + std::to_string(i);
            old_text += old_line + "\r\n";
            if (i < kNewRows) new_text += new_line + "\r\n";
            if (i < c.first_redrawn) {
                want[static_cast<std::size_t>(i)] = old_line + std::string(kLineEnd);
            } else if (i < kNewRows) {
                want[static_cast<std::size_t>(i)] = new_line + std::string(kLineEnd);
            }
        }
        // The row of the end mark follows the last line.
        want[kNewRows] = kLineEnd;
        bench.load(old_text);
        bench.set_text(new_text);
        cursor().row = kCursorRow;
        bench.movement.view_redraw(c.mode);
        EXPECT_EQ(bench.shown_rows(), want);
        EXPECT_TRUE(bench.one_bar_at_cursor());
    }
}

TEST_F(MovementTest, ViewRedrawOfAShortTextBlanksTheRowsBelow) {
    bench.load(numbered_lines(30));
    bench.load("a\r\nb\r\nc");
    EXPECT_EQ(bench.shown_rows(), shown({"a\u21B5", "b\u21B5", "c\u21B5"}));
}

}  // namespace
}  // namespace jot::edit
