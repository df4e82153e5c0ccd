// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor bar: where it stands (where the model last placed the cursor), what erasing it
// leaves, and the hide/show nesting that has it drawn once at the end of the outermost
// operation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "format/screen_layout.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

using test::DisplayBench;

// A bar: the pixel column and the top scan line of its 16 pixels.
struct Bar {
    int x;
    int top;
};

class CursorBarTest : public ::testing::Test {
  protected:
    CursorBarTest() { bench.set_text("ABC\r\n\x82\xA0\x82\xA2\r\n\tD\r\n"); }

    // The screen shows exactly these bars and nothing else.
    void expect_bars(const std::vector<Bar>& bars) {
        const auto mismatch = test::first_pixel_mismatch(bench.machine.video(), [&](int x, int y) {
            return std::ranges::any_of(bars, [&](const Bar& b) {
                return x == b.x && y >= b.top && y < b.top + format::kRowHeight;
            });
        });
        EXPECT_FALSE(mismatch) << "pixel (" << mismatch->first << ", " << mismatch->second << ")";
    }

    // A movement's first step: the row and column change, the cursor is not placed yet.
    void move_cursor(std::int16_t column, std::int16_t row) {
        bench.model.cursor.column = column;
        bench.model.cursor.row = row;
    }
    void place_cursor(std::int16_t column, std::int16_t row) {
        bench.model.set_cursor(column, row);
    }

    DisplayBench bench;
};

TEST_F(CursorBarTest, HideBeforeTheFirstShowDoesNothing) {
    std::ranges::fill(bench.video().bytes(), 0xFF);
    bench.screen.hide_cursor_bar();
    bench.screen.hide_cursor_bar();
    EXPECT_TRUE(
        std::ranges::all_of(bench.video().bytes(), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(bench.screen.cursor_bar_count(), 1);
}

TEST_F(CursorBarTest, ShowDrawsTheBarLeftOfTheCursorsCell) {
    struct Case {
        std::int16_t column;
        std::int16_t row;
        Bar bar;
    };
    const Case cases[] = {
        {0, 0, {7, 4}},     // at a row's start the bar stands left of the text area
        {2, 0, {23, 4}},    // behind two one-byte characters
        {100, 0, {31, 4}},  // placement brings the column back onto the line end
        {1, 1, {23, 20}},   // behind a two-byte character, on the second row
        {1, 2, {71, 36}},   // behind a tab
    };
    for (const Case& c : cases) {
        std::ranges::fill(bench.video().bytes(), 0);
        place_cursor(c.column, c.row);
        bench.screen.show_cursor_bar();
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        expect_bars({c.bar});
        EXPECT_EQ(bench.screen.cursor_bar_count(), 1);
    }
}

TEST_F(CursorBarTest, HidingLeavesTheBarsPixelsClearWhateverTheyHeld) {
    bench.screen.show_cursor_bar();
    std::ranges::fill(bench.video().bytes(), 0xFF);
    bench.screen.hide_cursor_bar();
    const auto mismatch = test::first_pixel_mismatch(
        bench.machine.video(), [](int x, int y) { return !(x == 7 && y >= 4 && y < 20); });
    EXPECT_FALSE(mismatch) << "pixel (" << mismatch->first << ", " << mismatch->second << ")";
}

TEST_F(CursorBarTest, NestedHideAndShowDrawOnceAtTheOutermostShow) {
    bench.screen.show_cursor_bar();
    expect_bars({{7, 4}});

    bench.screen.hide_cursor_bar();
    expect_bars({});
    EXPECT_EQ(bench.screen.cursor_bar_count(), 0);
    place_cursor(2, 0);
    bench.screen.hide_cursor_bar();
    expect_bars({});
    EXPECT_EQ(bench.screen.cursor_bar_count(), -1);
    bench.screen.show_cursor_bar();
    expect_bars({});  // the inner show draws nothing
    EXPECT_EQ(bench.screen.cursor_bar_count(), 1);
    bench.screen.show_cursor_bar();
    expect_bars({{23, 4}});
    EXPECT_EQ(bench.screen.cursor_bar_count(), 1);
}

TEST_F(CursorBarTest, HideErasesWhereTheBarWasDrawnWithoutPlacingTheCursor) {
    bench.screen.show_cursor_bar();
    // A movement changes the column before it hides the bar; the bar goes where it stood.
    move_cursor(2, 0);
    bench.screen.hide_cursor_bar();
    expect_bars({});
}

TEST_F(CursorBarTest, ShowDrawsWhereTheCursorWasLastPlaced) {
    move_cursor(2, 0);
    bench.screen.show_cursor_bar();
    expect_bars({{7, 4}});
    EXPECT_EQ(bench.model.cursor.x, 0);
    EXPECT_EQ(bench.model.cursor.column, 2);
}

TEST_F(CursorBarTest, TwoShowsWithoutAHideLeaveBothBars) {
    bench.screen.show_cursor_bar();
    place_cursor(1, 1);
    bench.screen.show_cursor_bar();
    expect_bars({{7, 4}, {23, 20}});
    // One hide erases only the last bar.
    bench.screen.hide_cursor_bar();
    expect_bars({{7, 4}});
}

}  // namespace
}  // namespace jot::display
