// SPDX-License-Identifier: GPL-3.0-or-later
// Clearing a screen row, whole or from the cursor: exactly the band from the left edge (or the
// cursor) to column 638 of that row's 16 scan lines, and nothing else; and the return to the
// start-up mode, which clears the whole screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "format/screen_layout.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

using test::DisplayBench;

constexpr int kLastClearedColumn = 638;

class ScreenClearTest : public ::testing::Test {
  protected:
    // Every pixel set, so that any pixel a clear reaches shows.
    ScreenClearTest() { std::ranges::fill(bench.video().bytes(), 0xFF); }

    // Every pixel is still set except those of row r from first_x to column 638.
    void expect_only_band_cleared(int r, int first_x) {
        const int top = format::row_top(static_cast<std::int16_t>(r));
        const auto mismatch = test::first_pixel_mismatch(bench.machine.video(), [&](int x, int y) {
            const bool cleared =
                y >= top && y < top + format::kRowHeight && x >= first_x && x <= kLastClearedColumn;
            return !cleared;
        });
        EXPECT_FALSE(mismatch) << "row " << r << " from x " << first_x << ": pixel ("
                               << mismatch->first << ", " << mismatch->second << ")";
    }

    DisplayBench bench;
};

TEST_F(ScreenClearTest, ClearRowClearsColumns8To638OfThatRowOnly) {
    const std::int16_t rows[] = {0, 1, 5, 10, format::kMessageLine};
    for (const std::int16_t r : rows) {
        std::ranges::fill(bench.video().bytes(), 0xFF);
        bench.screen.clear_row(r);
        expect_only_band_cleared(r, format::kTextLeft);
    }
}

TEST_F(ScreenClearTest, ClearFromCursorStartsAtTheCursor) {
    struct Case {
        std::int16_t row;
        std::int16_t cursor_x;
    };
    const Case cases[] = {
        {0, 0},   {3, 16}, {10, 248}, {format::kMessageLine, 616},
        {4, 624},  // behind a row of 39 two-byte characters, the furthest a cursor gets
        {5, 632},  // further still: nothing to clear, and column 639 stays
    };
    for (const Case& c : cases) {
        std::ranges::fill(bench.video().bytes(), 0xFF);
        bench.model.cursor.x = c.cursor_x;
        bench.screen.clear_row_from_cursor(c.row);
        expect_only_band_cleared(c.row, format::kTextLeft + c.cursor_x);
    }
}

TEST_F(ScreenClearTest, ClearLeavesTheDrawingColourAtForeground) {
    bench.screen.clear_row(2);
    std::ranges::fill(bench.video().bytes(), 0);
    // What is drawn after a clear must show: the clear must not leave colour 0 current.
    auto& graphics = bench.machine.graphics();
    graphics.move_to(2, 1);
    graphics.line_to(2, 1);
    EXPECT_TRUE(bench.video().pixel(2, 1));
}

TEST_F(ScreenClearTest, ReturnToStartupModeClearsTheScreenAndLeavesGraphicsMode) {
    ASSERT_EQ(bench.machine.graphics().video_mode(), machine::Graphics::kHighResolutionMode);
    bench.screen.return_to_startup_mode();
    EXPECT_EQ(bench.machine.graphics().video_mode(), machine::Graphics::kStartupMode);
    EXPECT_TRUE(std::ranges::all_of(bench.video().bytes(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace jot::display
