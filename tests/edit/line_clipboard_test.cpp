// SPDX-License-Identifier: GPL-3.0-or-later
// The line commands: line copy and line delete take the cursor's row (its line end included)
// into the line clipboard, line insert puts the clipboard in front of the cursor's row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/screen_layout.hpp"
#include "support/editing_bench.hpp"

namespace jot::edit {
namespace {

using format::kTextRows;
using test::copies;
using test::EditingBench;
using test::kLineEnd;
using test::kNarrowPerRow;
using test::row_text;
using test::shown;

class LineClipboardTest : public ::testing::Test {
  protected:
    text::Cursor& cursor() { return bench.model.cursor; }
    std::string clipboard() const {
        const auto bytes = bench.editing.clipboard();
        return std::string(bytes.begin(), bytes.end());
    }

    EditingBench bench;
};

TEST_F(LineClipboardTest, LineCopyTakesTheRowAndLeavesTheText) {
    bench.load("one\r\ntwo\r\nthree");
    bench.show_at(0, 1, 2);
    bench.editing.line_copy();
    EXPECT_EQ(clipboard(), "two\r\n");
    EXPECT_EQ(bench.text(), "one\r\ntwo\r\nthree");
    EXPECT_FALSE(bench.model.modified);
    EXPECT_EQ(cursor().row, 1);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// On the bottom screen row the step to the next row scrolls the text area, and the cursor
// comes back one screen row higher.
TEST_F(LineClipboardTest, LineCopyOnTheBottomScreenRowScrolls) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "r" + std::to_string(i + 10) + "\r\n";
    bench.load(text);
    bench.show_at(0, format::kTextRows - 1, 2);
    bench.editing.line_copy();
    EXPECT_EQ(clipboard(), "r20\r\n");
    EXPECT_EQ(bench.model.top_row, 1);
    EXPECT_EQ(cursor().row, format::kTextRows - 1);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// On the bottom screen row the step down scrolls too; the row is taken all the same and the
// rows below it move up.
TEST_F(LineClipboardTest, LineDeleteOnTheBottomScreenRow) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "r" + std::to_string(i + 10) + "\r\n";
    bench.load(text);
    bench.show_at(0, format::kTextRows - 1, 1);
    bench.editing.line_delete();
    EXPECT_EQ(clipboard(), "r20\r\n");
    EXPECT_EQ(bench.model.top_row, 1);
    EXPECT_EQ(cursor().row, format::kTextRows - 1);
    EXPECT_EQ(bench.shown_rows()[format::kTextRows - 2], row_text("r21"));
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

TEST_F(LineClipboardTest, LineCopyOnAnEmptyTextEmptiesTheClipboard) {
    bench.load("abc");
    bench.editing.line_copy();
    ASSERT_EQ(clipboard(), "abc");
    bench.load("");
    bench.editing.line_copy();
    EXPECT_EQ(clipboard(), "");
    bench.editing.line_insert();
    EXPECT_EQ(bench.text(), "");
    EXPECT_FALSE(bench.model.modified);
    EXPECT_EQ(bench.shown_rows(), shown({kLineEnd}));
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// Line delete on one row of a short text: the row goes into the clipboard, the cursor stays
// on column 0 of the same row index, and the view shows what a fresh load shows.
struct LineDeleteCase {
    const char* name;
    std::string_view text;
    std::int16_t row;
    std::int16_t column;
    std::string_view taken;
    std::string_view left;
    std::vector<std::string> rows_shown;
    std::int16_t cursor_row;
};

const LineDeleteCase kLineDeleteCases[] = {
    // The row below moves up into the cursor's row.
    {"InTheMiddle",
     "one\r\ntwo\r\nthree",
     1,
     1,
     "two\r\n",
     "one\r\nthree",
     {row_text("one"), row_text("three")},
     1},
    // The last row has no line end of its own: its characters go, the end mark stays as an
    // empty last row.
    {"OnALastRowOfThreeCharacters",
     "first\r\nabc",
     1,
     1,
     "abc",
     "first\r\n",
     {row_text("first"), std::string(kLineEnd)},
     1},
    // On the empty last row the step left goes up onto the row above, which is taken instead.
    {"OnAnEmptyLastRowTakesTheRowAbove",
     "first\r\nsecond\r\n",
     2,
     0,
     "second\r\n",
     "first\r\n",
     {row_text("first"), std::string(kLineEnd)},
     1},
};

class LineDeleteTest : public LineClipboardTest,
                       public ::testing::WithParamInterface<LineDeleteCase> {};

TEST_P(LineDeleteTest, TakesTheRow) {
    const LineDeleteCase& c = GetParam();
    bench.load(c.text);
    bench.show_at(0, c.row, c.column);
    bench.editing.line_delete();
    EXPECT_EQ(clipboard(), c.taken);
    EXPECT_EQ(bench.text(), c.left);
    EXPECT_TRUE(bench.model.modified);
    test::ShownRows want{};
    std::copy(c.rows_shown.begin(), c.rows_shown.end(), want.begin());
    EXPECT_EQ(bench.shown_rows(), want);
    EXPECT_EQ(cursor().row, c.cursor_row);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

INSTANTIATE_TEST_SUITE_P(Rows, LineDeleteTest, ::testing::ValuesIn(kLineDeleteCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Line copy, then line insert elsewhere: the copy goes in front of the row the cursor is on,
// and the cursor stays at that row's start, now one row lower.
TEST_F(LineClipboardTest, LineCopyThenLineInsertOnAnotherRow) {
    bench.load("one\r\ntwo\r\nthree");
    bench.editing.line_copy();
    bench.movement.cursor_down();
    bench.movement.cursor_down();
    bench.editing.line_insert();
    EXPECT_EQ(bench.text(), "one\r\ntwo\r\none\r\nthree");
    EXPECT_EQ(clipboard(), "one\r\n");
    EXPECT_TRUE(bench.model.modified);
    EXPECT_EQ(bench.shown_rows(),
              shown({row_text("one"), row_text("two"), row_text("one"), row_text("three")}));
    EXPECT_EQ(cursor().row, 3);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
    // The clipboard stays: a second insert puts another copy in.
    bench.editing.line_insert();
    EXPECT_EQ(bench.text(), "one\r\ntwo\r\none\r\none\r\nthree");
}

TEST_F(LineClipboardTest, LineDeleteThenLineInsertMovesARow) {
    bench.load("one\r\ntwo\r\nthree\r\n");
    bench.editing.line_delete();
    bench.movement.cursor_down();
    bench.movement.cursor_down();
    bench.editing.line_insert();
    EXPECT_EQ(bench.text(), "two\r\nthree\r\none\r\n");
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// A row taken from the middle of a line broken by the width has no line end: inserted, it joins
// the start of the cursor's row, and the cursor stands behind it.
TEST_F(LineClipboardTest, RowOfAWidthBrokenLineJoinsTheCursorsRow) {
    const std::string full = copies("a", kNarrowPerRow);
    bench.load(full + "bbb\r\nxyz");
    bench.editing.line_copy();
    ASSERT_EQ(clipboard(), full);
    bench.show_at(0, 2, 1);
    bench.editing.line_insert();
    EXPECT_EQ(bench.text(), full + "bbb\r\n" + full + "xyz");
    EXPECT_EQ(bench.shown_rows(), shown({full, row_text("bbb"), full, row_text("xyz")}));
    EXPECT_EQ(cursor().offset, 2 * kNarrowPerRow + 5);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// A row holding a zero byte is copied whole, but goes back in only up to that byte, like any
// zero-terminated string: without its line end it joins the cursor's row, the cursor behind it.
TEST_F(LineClipboardTest, RowWithAZeroByteGoesInUpToIt) {
    const std::string row("a\0b\r\n", 5);
    bench.load(row + "xyz");
    bench.editing.line_copy();
    EXPECT_EQ(clipboard(), row);
    bench.movement.cursor_down();
    bench.editing.line_insert();
    EXPECT_EQ(bench.text(), row + "axyz");
    EXPECT_EQ(cursor().row, 1);
    EXPECT_EQ(cursor().column, 1);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// The longest row there is, 77 one-byte characters and CR LF, fits the clipboard whole.
TEST_F(LineClipboardTest, LongestRowFitsTheClipboard) {
    const std::string longest = copies("c", kNarrowPerRow) + "\r\n";
    bench.load(longest + "end");
    bench.editing.line_copy();
    EXPECT_EQ(clipboard(), longest);
    bench.editing.line_insert();
    EXPECT_EQ(bench.text(), longest + longest + "end");
}

// The top screen row continues a row above the view that a tab broke at 584 pixels. Deleting
// it brings "yes" behind that row, where it fits: the row above is laid out again too, and the
// view shows what a fresh load shows.
TEST_F(LineClipboardTest, LineDeleteOnTheTopRowLaysOutTheRowAboveAgain) {
    const std::string filled(72, 'x');
    bench.load(filled + "\t\r\nyes\r\nlast");
    bench.show_at(1, 1, 0);
    bench.editing.line_delete();
    EXPECT_EQ(bench.text(), filled + "yes\r\nlast");
    EXPECT_EQ(clipboard(), "\t\r\n");
    EXPECT_EQ(bench.model.row_start(1), filled.size() + 5);
    EXPECT_TRUE(bench.screen_matches_fresh_view());
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

}  // namespace
}  // namespace jot::edit
