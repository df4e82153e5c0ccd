// SPDX-License-Identifier: GPL-3.0-or-later
// Deletion at the cursor: how many bytes a position takes, the refusal at the end mark, the rows
// that are drawn again and cleared, and the cursor kept inside the text when the rows below it
// go away.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::edit {
namespace {

using test::copies;
using test::EditingBench;
using test::kLineEnd;
using test::kNarrowPerRow;
using test::row_text;
using test::shown;

constexpr std::uint8_t kBackspace = 0x08;

const std::string kFull = copies("a", kNarrowPerRow);

class DeletionTest : public ::testing::Test {
  protected:
    text::Cursor& cursor() { return bench.model.cursor; }

    EditingBench bench;
};

// How many bytes one position takes: CR LF and a two-byte character two, everything else one;
// a lead byte with nothing but the end mark behind it stands alone.
TEST_F(DeletionTest, OnePositionAtTheCursor) {
    struct Case {
        std::string_view name;
        std::string text;
        std::int16_t column;
        std::string want;
    };
    const Case cases[] = {
        {"one-byte", "abc", 1, "ac"},
        {"two-byte", "a" + test::sjis("あ") + "c", 1, "ac"},
        {"CR LF", "ab\r\ncd", 2, "abcd"},
        {"lone CR", "ab\rcd", 2, "abcd"},
        {"lone LF", "ab\ncd", 2, "abcd"},
        {"tab", "a\tb", 1, "ab"},
        {"half-width katakana",
         "a\xB1"
         "b",
         1, "ab"},
        {"trailing lead byte", "ab\x82", 2, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench.load(c.text);
        bench.show_at(0, 0, c.column);
        bench.editing.delete_positions(1);
        EXPECT_EQ(bench.text(), c.want);
        EXPECT_TRUE(bench.model.modified);
        EXPECT_EQ(cursor().column, c.column);
        EXPECT_TRUE(bench.one_bar_at_cursor());
        EXPECT_TRUE(bench.screen_matches_fresh_view());
    }
}

TEST_F(DeletionTest, OnTheEndMarkDoesNothing) {
    for (const std::string_view text : {"", "abc", "abc\r\n"}) {
        SCOPED_TRACE(text);
        bench.load(text);
        bench.movement.text_end();
        const auto before = bench.screen_text();
        const std::uint16_t length = bench.model.length();
        bench.editing.delete_positions(1);
        EXPECT_EQ(bench.model.length(), length);
        EXPECT_EQ(bench.text(), text);
        EXPECT_FALSE(bench.model.modified);
        EXPECT_EQ(bench.screen_text().rows, before.rows);
        EXPECT_TRUE(bench.one_bar_at_cursor());
    }
}

// More positions than there are before the end mark: refused as a whole.
TEST_F(DeletionTest, ReachingIntoTheEndMarkIsRefusedWhole) {
    bench.load("abc");
    bench.show_at(0, 0, 1);
    bench.editing.delete_positions(3);
    EXPECT_EQ(bench.text(), "abc");
    EXPECT_FALSE(bench.model.modified);
    bench.editing.delete_positions(2);
    EXPECT_EQ(bench.text(), "a");
}

// Backspace at column 0 deletes the line end above (CR LF, one position): the rows join, the
// rows below move up and the screen row that showed the last row goes blank.
TEST_F(DeletionTest, BackspaceAtColumnZeroJoinsTheRows) {
    bench.load("ab\r\ncd\r\nef");
    bench.show_at(0, 1, 0);
    bench.typing.handle(kBackspace);
    EXPECT_EQ(bench.text(), "abcd\r\nef");
    EXPECT_EQ(bench.shown_rows(), shown({row_text("abcd"), row_text("ef")}));
    EXPECT_EQ(cursor().row, 0);
    EXPECT_EQ(cursor().column, 2);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// The same on the top screen row: the step left scrolls the row above into view first.
TEST_F(DeletionTest, BackspaceAtColumnZeroOfTheTopScreenRow) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "r" + std::to_string(i + 10) + "\r\n";
    bench.load(text);
    bench.show_at(5, 5, 0);
    bench.typing.handle(kBackspace);
    EXPECT_EQ(bench.model.top_row, 4);
    EXPECT_EQ(cursor().row, 4);
    EXPECT_EQ(cursor().column, 3);
    EXPECT_EQ(bench.shown_rows()[0], row_text("r14r15"));
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// A tab that began its row because it did not fit: once deleted, what follows it moves up onto
// the row above, which is drawn again too.
TEST_F(DeletionTest, DeletingATabRedrawsTheRowAbove) {
    constexpr int kBeforeTab = 72;  // the tab stands at 576 pixels and begins the next row
    const std::string start = copies("a", kBeforeTab);
    bench.load(start + "\tX\r\nnext");
    ASSERT_EQ(bench.model.row_start(1), kBeforeTab);
    bench.show_at(0, 1, 1);
    bench.typing.handle(kBackspace);
    EXPECT_EQ(bench.text(), start + "X\r\nnext");
    EXPECT_EQ(bench.shown_rows(), shown({row_text(start + "X"), row_text("next")}));
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// A deletion at a row's start below a row broken by the width: what follows may now fit on the
// row above, which is laid out again and drawn again, and the cursor stays in front of what
// followed the deletion (for a line delete: at the start of the row after it).
struct RowAboveCase {
    std::string_view name;
    std::string text;
    std::int16_t top, row, column;
    char key;  // 'D' line delete, 'B' Backspace, 'X' one position at the cursor
    std::string want_text;
    test::ShownRows want_rows;
    std::int16_t want_row, want_column;

    friend void PrintTo(const RowAboveCase& c, std::ostream* os) { *os << c.name; }
};

class RowAboveTest : public DeletionTest, public ::testing::WithParamInterface<RowAboveCase> {};

TEST_P(RowAboveTest, TheRowAboveIsDrawnAgain) {
    const RowAboveCase& c = GetParam();
    bench.load(c.text);
    bench.show_at(c.top, c.row, c.column);
    if (c.key == 'D') bench.editing.line_delete();
    if (c.key == 'B') bench.typing.handle(kBackspace);
    if (c.key == 'X') bench.editing.delete_positions(1);
    EXPECT_EQ(bench.text(), c.want_text);
    EXPECT_EQ(bench.shown_rows(), c.want_rows);
    EXPECT_EQ(cursor().row, c.want_row);
    EXPECT_EQ(cursor().column, c.want_column);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

const std::string kWide = test::sjis("漢");

INSTANTIATE_TEST_SUITE_P(
    Deletion, RowAboveTest,
    ::testing::Values(
        // The empty line below the deleted one now ends the full row above.
        RowAboveCase{"LineDeleteLetsTheLineEndUp", kFull + "b\r\n\r\nnext\r\n", 0, 1, 0, 'D',
                     kFull + "\r\nnext\r\n", shown({row_text(kFull), row_text("next"), kLineEnd}),
                     1, 0},
        // The same below the top screen row.
        RowAboveCase{"LineDeleteLowerDown", "x\r\n" + kFull + "b\r\n\r\nc", 0, 2, 0, 'D',
                     "x\r\n" + kFull + "\r\nc",
                     shown({row_text("x"), row_text(kFull), row_text("c")}), 2, 0},
        // A two-byte character that did not fit, deleted: the line end fits instead.
        RowAboveCase{"DeletingAtTheRowStart", kFull + kWide + "\r\nnext", 0, 1, 0, 'X',
                     kFull + "\r\nnext", shown({row_text(kFull), row_text("next")}), 0,
                     kNarrowPerRow},
        // A tab that began its row: the letter after it moves up, the cursor in front of it.
        RowAboveCase{"BackspaceOverATab", copies("a", 72) + "\tX\r\nnext", 0, 1, 1, 'B',
                     copies("a", 72) + "X\r\nnext",
                     shown({row_text(copies("a", 72) + "X"), row_text("next")}), 0, 72}),
    [](const ::testing::TestParamInfo<RowAboveCase>& test) {
        return std::string(test.param.name);
    });

// Deletions that take away the rows below the cursor: the cursor row would be left behind the
// last row, where typing would write behind the end mark. The cursor goes to the end of the
// text instead, the view following it when that row is above the top row, and the next
// character typed lands in front of the end mark.
struct VanishingRowCase {
    std::string_view name;
    std::string text;
    std::int16_t top, row, column;
    bool line_delete;  // else Backspace
    std::string want_text;
    std::int16_t want_top, want_row, want_column;
};

class VanishingRowTest : public DeletionTest,
                         public ::testing::WithParamInterface<VanishingRowCase> {};

TEST_P(VanishingRowTest, CursorGoesToTheEndOfTheText) {
    const VanishingRowCase& c = GetParam();
    bench.load(c.text);
    bench.show_at(c.top, c.row, c.column);
    if (c.line_delete) {
        bench.editing.line_delete();
    } else {
        bench.typing.handle(kBackspace);
    }
    EXPECT_EQ(bench.text(), c.want_text);
    EXPECT_EQ(bench.model.top_row, c.want_top);
    EXPECT_EQ(cursor().row, c.want_row);
    EXPECT_EQ(cursor().column, c.want_column);
    EXPECT_EQ(cursor().offset, bench.model.length() - text::kEndMarkSize);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
    bench.typing.handle('z');
    EXPECT_EQ(bench.text(), c.want_text + "z");
    EXPECT_EQ(bench.model.byte_at(bench.model.length() - text::kEndMarkSize), format::kCR);
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

const std::string kTenRows = copies("x\r\n", 10);

INSTANTIATE_TEST_SUITE_P(
    Deletion, VanishingRowTest,
    ::testing::Values(
        // The 78th character on a row of its own, the cursor behind it.
        VanishingRowCase{"BackspaceBehindThe78thCharacter", kFull + "a", 0, 1, 1, false, kFull, 0,
                         0, kNarrowPerRow},
        // The empty last row below such a line: line delete takes the row above.
        VanishingRowCase{"LineDeleteOnTheEmptyRowBelow", kFull + "a\r\n", 0, 2, 0, true, kFull, 0,
                         0, kNarrowPerRow},
        // The same with the vanishing row on the top screen row.
        VanishingRowCase{"BackspaceOnTheTopScreenRow", kTenRows + kFull + "a", 11, 11, 1, false,
                         kTenRows + kFull, 10, 10, kNarrowPerRow},
        VanishingRowCase{"LineDeleteBelowTheTopScreenRow", kTenRows + kFull + "a\r\n", 10, 12, 0,
                         true, kTenRows + kFull, 10, 10, kNarrowPerRow}),
    [](const ::testing::TestParamInfo<VanishingRowCase>& test) {
        return std::string(test.param.name);
    });

// Line delete lays the rows out again from the top row on. When it takes the top row and the
// row above the view is a full row of 77 characters, that row keeps its old layout, so the end
// mark's line end is left on a row of its own, the top row. The cursor stands on it, and typing
// still lands in front of the end mark.
TEST_F(DeletionTest, LineDeleteUnderARowAboveTheViewKeepsTheCursorOnTheEndMark) {
    bench.load(kTenRows + kFull + "a\r\n");
    bench.show_at(11, 12, 0);
    bench.editing.line_delete();
    EXPECT_EQ(bench.text(), kTenRows + kFull);
    EXPECT_EQ(cursor().offset, bench.model.length() - text::kEndMarkSize);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    bench.typing.handle('z');
    EXPECT_EQ(bench.text(), kTenRows + kFull + "z");
}

}  // namespace
}  // namespace jot::edit
