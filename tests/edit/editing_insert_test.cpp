// SPDX-License-Identifier: GPL-3.0-or-later
// Insertion at the cursor: where the bytes go, which part of the screen is drawn again, where
// the cursor ends, and the capacity limit with its message.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/screen_layout.hpp"
#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::edit {
namespace {

using format::kNarrowWidth;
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

constexpr std::string_view kCapacityMessage = "★作成限界です★(Press a key)";

// A pixel that no glyph sets (the rightmost of a byte column), on a scan line that the cursor
// bar does not reach unless it stands in that column.
void set_probe(EditingBench& bench, int column) {
    bench.machine.video().set_pixel(
        format::kTextLeft + column * format::kNarrowWidth + format::kNarrowWidth - 1,
        format::row_top(0), true);
}

bool probe_set(const EditingBench& bench, int column) {
    return bench.machine.video().pixel(
        format::kTextLeft + column * format::kNarrowWidth + format::kNarrowWidth - 1,
        format::row_top(0));
}

class InsertionTest : public ::testing::Test {
  protected:
    text::Cursor& cursor() { return bench.model.cursor; }

    EditingBench bench;
};

// Typing in a row redraws it from the cursor on: the pixels left of the cursor stay as they
// were (the probe survives), everything from the cursor on is cleared and drawn again.
TEST_F(InsertionTest, CharacterAtColumnFiveRedrawsFromTheCursor) {
    bench.load("abcdefghij\r\nsecond");
    bench.show_at(0, 0, 5);
    constexpr int kLeftOfCursor = 1;
    constexpr int kRightOfCursor = 8;
    set_probe(bench, kLeftOfCursor);
    set_probe(bench, kRightOfCursor);
    bench.editing.insert("X");
    EXPECT_EQ(bench.text(), "abcdeXfghij\r\nsecond");
    EXPECT_EQ(bench.shown_rows(), shown({row_text("abcdeXfghij"), row_text("second")}));
    EXPECT_TRUE(probe_set(bench, kLeftOfCursor));
    EXPECT_FALSE(probe_set(bench, kRightOfCursor));
    EXPECT_EQ(cursor().row, 0);
    EXPECT_EQ(cursor().column, 6);
    EXPECT_EQ(cursor().x, 6 * format::kNarrowWidth);
    EXPECT_TRUE(bench.model.modified);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

TEST_F(InsertionTest, TwoByteCharacterAdvancesOneColumn) {
    bench.load("ab");
    bench.show_at(0, 0, 1);
    bench.editing.insert(test::sjis("あ"));
    EXPECT_EQ(bench.text(), "a" + test::sjis("あ") + "b");
    EXPECT_EQ(bench.shown_rows(), shown({row_text("aあb")}));
    EXPECT_EQ(cursor().column, 2);
    EXPECT_EQ(cursor().x, format::kNarrowWidth + format::kWideWidth);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

TEST_F(InsertionTest, EnterInTheMiddleOfARowSplitsIt) {
    bench.load("abcdef\r\nline2\r\nline3");
    bench.show_at(0, 0, 3);
    bench.editing.insert("\r\n");
    EXPECT_EQ(bench.text(), "abc\r\ndef\r\nline2\r\nline3");
    EXPECT_EQ(bench.shown_rows(),
              shown({row_text("abc"), row_text("def"), row_text("line2"), row_text("line3")}));
    EXPECT_EQ(cursor().row, 1);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// At column 0 of the top screen row the view goes back one row, so that the row above, which
// the new line end may change, is shown and drawn again.
TEST_F(InsertionTest, EnterAtColumnZeroOfTheTopScreenRowMovesTheViewBack) {
    constexpr int kRows = 30;
    constexpr std::int16_t kTop = 11;
    bench.load(numbered_lines(kRows));
    bench.show_at(kTop, kTop, 0);
    bench.editing.insert("\r\n");
    EXPECT_EQ(bench.model.top_row, kTop - 1);
    ShownRows want;
    want[0] = row_text(label(kTop - 1));
    want[1] = kLineEnd;
    for (int k = 2; k < format::kTextRows; ++k)
        want[static_cast<std::size_t>(k)] = row_text(label(kTop + k - 2));
    EXPECT_EQ(bench.shown_rows(), want);
    EXPECT_EQ(cursor().row, kTop + 1);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// Enter in the middle of the bottom screen row: the cursor follows its new row down, which
// scrolls the text area.
TEST_F(InsertionTest, EnterOnTheBottomScreenRowScrolls) {
    constexpr int kRows = 30;
    bench.load(numbered_lines(kRows));
    bench.show_at(0, format::kTextRows - 1, 1);
    bench.editing.insert("\r\n");
    EXPECT_EQ(bench.model.top_row, 1);
    EXPECT_EQ(cursor().row, format::kTextRows);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_EQ(bench.shown_rows()[format::kTextRows - 2], row_text("L"));
    EXPECT_EQ(bench.shown_rows()[format::kTextRows - 1], row_text("10"));
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// A row of 77 one-byte characters has no room for a 78th: it begins the next row, and the
// cursor goes down behind it. The line-end symbol leaves the full row.
TEST_F(InsertionTest, CharacterBehindAFullRowBeginsTheNextRow) {
    const std::string full = copies("a", kNarrowPerRow);
    bench.load(full + "\r\nnext");
    bench.show_at(0, 0, kNarrowPerRow);
    bench.editing.insert("b");
    EXPECT_EQ(bench.text(), full + "b\r\nnext");
    EXPECT_EQ(bench.shown_rows(), shown({full, row_text("b"), row_text("next")}));
    EXPECT_EQ(cursor().row, 1);
    EXPECT_EQ(cursor().column, 1);
    EXPECT_EQ(cursor().x, format::kNarrowWidth);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// The cursor moves down one row at most: a string longer than the rest of the row and the whole
// next row leaves it at the end of that next row.
TEST_F(InsertionTest, LongStringLeavesTheCursorAtTheEndOfTheNextRow) {
    bench.load("");
    bench.editing.insert(copies("x", 3 * kNarrowPerRow));
    EXPECT_EQ(cursor().row, 1);
    EXPECT_EQ(cursor().column, kNarrowPerRow);
    EXPECT_EQ(cursor().offset, 2 * kNarrowPerRow);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

TEST_F(InsertionTest, EmptyStringSetsTheModifiedFlagOnly) {
    bench.load("abc");
    bench.show_at(0, 0, 1);
    const auto before = bench.screen_text();
    bench.editing.insert("");
    EXPECT_EQ(bench.text(), "abc");
    EXPECT_TRUE(bench.model.modified);
    EXPECT_EQ(cursor().column, 1);
    EXPECT_EQ(bench.screen_text().rows, before.rows);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// A string ends at its first zero byte: what follows it is not inserted, and the cursor ends
// behind what was.
TEST_F(InsertionTest, StringEndsAtAZeroByte) {
    bench.load("ab");
    bench.show_at(0, 0, 1);
    bench.editing.insert(std::string_view("xy\0z\r\n", 6));
    EXPECT_EQ(bench.text(), "axyb");
    EXPECT_EQ(cursor().column, 3);
    EXPECT_EQ(cursor().offset, 3);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// Enter on row 1024 of a text longer than the row limit: the row behind it is never laid out,
// so the cursor cannot follow the line end down and stays at the start of row 1024; the bytes
// behind the limit move along and are kept.
// A lead byte that ends the text stands alone, one position; a byte typed behind it pairs with
// it into one two-byte character, so the cursor is placed along the row afresh, not on from the
// place it stood (which counted the lead byte as a position of its own).
TEST_F(InsertionTest, ABytePairedWithALoneLeadByteAtTheEndPlacesTheCursorAfresh) {
    bench.load("ab\xF0");
    bench.show_at(0, 0, 3);
    ASSERT_EQ(cursor().offset, 3);
    bench.editing.insert("C");
    EXPECT_EQ(bench.text(),
              "ab\xF0"
              "C");
    const text::Cursor placed = cursor();
    bench.model.place_cursor();
    EXPECT_EQ(placed.column, cursor().column);
    EXPECT_EQ(placed.offset, cursor().offset);
    EXPECT_EQ(placed.x, cursor().x);
    EXPECT_EQ(placed.column, 3);  // a, b and the pair F0 43
    EXPECT_EQ(placed.offset, 4);
}

TEST_F(InsertionTest, EnterOnTheRowLimitKeepsTheCursorOnIt) {
    constexpr int kLines = 1100;
    const std::string lines = copies("\r\n", kLines);
    bench.load(lines);
    bench.movement.text_end();
    ASSERT_EQ(cursor().row, text::kRowLimit);
    const std::size_t at = cursor().offset;
    bench.editing.insert("\r\n");
    EXPECT_EQ(cursor().row, text::kRowLimit);
    EXPECT_EQ(cursor().column, 0);
    EXPECT_EQ(cursor().offset, at);
    bench.editing.insert("x");
    EXPECT_EQ(bench.text(), lines.substr(0, at) + "x\r\n" + lines.substr(at));
    EXPECT_EQ(bench.model.row_count(), text::kRowLimit + 1);
    EXPECT_EQ(cursor().row, text::kRowLimit);
    EXPECT_EQ(cursor().offset, at + 1);
    EXPECT_EQ(bench.shown_rows()[format::kTextRows - 1], row_text("x"));
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

// A text of exactly `size` bytes: lines of 38 characters and CR LF, then what is left over.
std::string text_of_size(std::size_t size) {
    constexpr std::size_t kLine = 40;
    std::string text = copies(copies("a", kLine - 2) + "\r\n", static_cast<int>(size / kLine));
    text += copies("b", static_cast<int>(size % kLine));
    return text;
}

struct CapacityCase {
    std::string_view name;
    std::size_t size;
    std::string inserted;
    bool accepted;
};

class CapacityTest : public InsertionTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityTest, InsertionBeyondTheCapacityShowsTheMessage) {
    const CapacityCase& c = GetParam();
    const std::string text = text_of_size(c.size);
    ASSERT_EQ(text.size(), c.size);
    bench.load(text);
    bench.show_at(0, 1, 3);
    // The message waits for a key and then discards the keys typed ahead of it.
    const test::WatchedKeys& keys = bench.attach_keys("x{Ahead}y");
    const auto before = bench.screen_text();
    const std::uint16_t at = cursor().offset;
    bench.editing.insert(c.inserted);
    if (c.accepted) {
        EXPECT_EQ(bench.text(), text.substr(0, at) + c.inserted + text.substr(at));
        EXPECT_TRUE(keys.screens_at_wait().empty());
        EXPECT_EQ(keys.keys_left(), 2u);
        EXPECT_TRUE(bench.model.modified);
    } else {
        ASSERT_EQ(keys.screens_at_wait().size(), 1u);
        EXPECT_EQ(keys.screens_at_wait()[0].rows[format::kMessageLine], kCapacityMessage);
        EXPECT_EQ(keys.keys_left(), 0u);
        EXPECT_EQ(bench.text(), text);
        EXPECT_FALSE(bench.model.modified);
        EXPECT_EQ(cursor().row, 1);
        EXPECT_EQ(cursor().column, 3);
        EXPECT_EQ(bench.screen_text().rows, before.rows);
    }
    EXPECT_EQ(bench.message_line(), "");
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

INSTANTIATE_TEST_SUITE_P(
    Insertion, CapacityTest,
    ::testing::Values(CapacityCase{"FullTextRefusesOneByte", 16000, "c", false},
                      CapacityCase{"FullTextRefusesEmptyRow", 16000, "\r\n", false},
                      CapacityCase{"OneFreeByteTakesOneByte", 15999, "c", true},
                      CapacityCase{"OneFreeByteRefusesTwoBytes", 15999, test::sjis("あ"), false},
                      CapacityCase{"TwoFreeBytesTakeTwoBytes", 15998, test::sjis("あ"), true},
                      CapacityCase{"FullTextTakesAnEmptyString", 16000, "", true}),
    [](const ::testing::TestParamInfo<CapacityCase>& test) {
        return std::string(test.param.name);
    });

struct ContinuationInsert {
    const char* what;
    std::string_view inserted;
    std::string text_after;  // behind the 72 x's that fill the row above up to 584 pixels
    std::int16_t row_after;
    std::int16_t column_after;
    std::string typed_after;  // the text after a further "b" at the cursor
};

// A row broken by the width before a tab (at 584 pixels a tab no longer fits) is continued on
// the next row. What is inserted at the start of that row can fit on the row above, which then
// takes it: the cursor still goes behind the inserted text, on whichever row that now is.
TEST_F(InsertionTest, AtTheStartOfAContinuedRowTheRowAboveMayTakeTheText) {
    const std::string filled(72, 'x');
    const std::vector<ContinuationInsert> cases = {
        // The line end goes onto the row above; the tab starts the new row, the cursor on it.
        {"line end", "\r\n", "\r\n\tz", 1, 0, "\r\nb\tz"},
        // One character fits in front of the tab, which still begins the next row.
        {"one character", "a", "a\tz", 1, 0, "ab\tz"},
        // A lone lead byte pairs with the tab: the row above takes everything up to the end
        // mark, and the row the cursor stood on is gone.
        {"lead byte", "\xEA", "\xEA\t", 0, 73, "\xEA\tb"},
    };
    for (const ContinuationInsert& c : cases) {
        SCOPED_TRACE(c.what);
        const bool ends_at_tab = c.text_after.back() == '\t';
        bench.load(filled + (ends_at_tab ? "\t" : "\tz"));
        bench.show_at(0, 1, 0);
        ASSERT_EQ(bench.model.row_start(1), filled.size());
        bench.editing.insert(c.inserted);
        EXPECT_EQ(bench.text(), filled + c.text_after);
        EXPECT_EQ(cursor().row, c.row_after);
        EXPECT_EQ(cursor().column, c.column_after);
        EXPECT_LT(cursor().row, bench.model.row_count());
        EXPECT_TRUE(bench.screen_matches_fresh_view());
        EXPECT_TRUE(bench.one_bar_at_cursor());
        bench.editing.insert("b");
        EXPECT_EQ(bench.text(), filled + c.typed_after);
    }
}

}  // namespace
}  // namespace jot::edit
