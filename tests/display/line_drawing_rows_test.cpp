// SPDX-License-Identifier: GPL-3.0-or-later
// Text line drawing of the document's rows: a row's bytes up to the next row's start, the lone
// lead byte before the end mark, and the from-cursor mode that leaves the part of the cursor's
// row left of the cursor as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/line_drawing.hpp"
#include "format/screen_layout.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

using test::narrow_cell;
using test::ShownCell;
using test::wide_cell;

// Draws rows and byte ranges of the document text held by the bench, and strings in the
// from-cursor mode. draw_row and draw_range take their bytes from the text given to set_text,
// which is followed by an end mark of CR and LF. The from-cursor mode also depends on the model's
// cursor and top row, so those tests set them first, draw the whole row, and then draw over it to
// see which part changed.
constexpr int kStandInRecord = 107;    // 〓, for a code without a record
constexpr int kHiraganaARecord = 210;  // あ, Shift-JIS 82A0h
// Two above the record of 82A0h, not one: the small kana 82A1h lies between them, as 82A3h does
// before the next.
constexpr int kHiraganaIRecord = 212;  // い, 82A2h
constexpr int kHiraganaURecord = 214;  // う, 82A4h

// Each test gets a bench of its own with the font loaded, so text, cursor and top row set by one
// test don't reach another.
class LineDrawingRowsTest : public ::testing::Test {
  protected:
    LineDrawingRowsTest() { EXPECT_FALSE(bench.load_font()); }

    test::DisplayBench bench;
};

TEST_F(LineDrawingRowsTest, DrawsARowUpToItsLineEnd) {
    struct Case {
        const char* what;
        std::string text;
        std::int16_t row;
        std::vector<ShownCell> shown;
    };
    // Broken after 77 characters: the 78th goes to row 1. The 77 end at x = 8 + 77 * 8 = 624,
    // short of the screen's edge, so it is the next row's start that stops the drawing. No CR is
    // met on row 0, hence no symbol there.
    const std::string long_line = std::string(78, 'A') + "\r\n";
    std::vector<ShownCell> first_77;
    for (int i = 0; i < 77; ++i)
        first_77.push_back(narrow_cell(format::kTextLeft + format::kNarrowWidth * i, 'A'));
    const Case cases[] = {
        {"the first row",
         "AB\r\nCD\r\n",
         0,
         {narrow_cell(8, 'A'), narrow_cell(16, 'B'), narrow_cell(24, format::kLineEndCode)}},
        {"a later row",
         "AB\r\nCD\r\n",
         1,
         {narrow_cell(8, 'C'), narrow_cell(16, 'D'), narrow_cell(24, format::kLineEndCode)}},
        {"the empty last row", "AB\r\nCD\r\n", 2, {narrow_cell(8, format::kLineEndCode)}},
        {"a row broken by the width ends without a symbol", long_line, 0, first_77},
        {"the rest of a broken row",
         long_line,
         1,
         {narrow_cell(8, 'A'), narrow_cell(16, format::kLineEndCode)}},
        {"a lead byte with a CR inside the text pairs with it: no character, the stand-in",
         "\x82\rA",
         0,
         {wide_cell(8, kStandInRecord), narrow_cell(24, 'A'),
          narrow_cell(32, format::kLineEndCode)}},
        {"the text's last byte a lead byte: a one-byte character",
         "A\x82",
         0,
         {narrow_cell(8, 'A'), narrow_cell(16, 0x82), narrow_cell(24, format::kLineEndCode)}},
        {"the same after a two-byte character",
         "\x82\xA0\x82",
         0,
         {wide_cell(8, kHiraganaARecord), narrow_cell(24, 0x82),
          narrow_cell(32, format::kLineEndCode)}},
        {"the same on a row of its own",
         "AB\r\n\x82",
         1,
         {narrow_cell(8, 0x82), narrow_cell(16, format::kLineEndCode)}},
    };
    // The end mark's CR is never taken as a trail byte. A lead byte that is the text's last byte
    // therefore shows as a one-byte character with the symbol behind it, whereas a CR inside the
    // text does pair, as in the counted strings of messages.
    for (const Case& c : cases) {
        bench.set_text(c.text);
        // The document row and the screen row are separate arguments: the same row of text must
        // look alike at the top and further down.
        for (const std::int16_t r : {std::int16_t{0}, std::int16_t{10}}) {
            bench.video().clear();
            bench.drawer.draw_row(c.row, r, DrawMode::kWholeRow);
            EXPECT_TRUE(test::screen_shows_only(bench.video(), r, c.shown))
                << c.what << ", on screen row " << r;
        }
    }
}

TEST_F(LineDrawingRowsTest, DrawsARangeOfTheTextInsideTheText) {
    struct Case {
        // Byte offsets into the text. to is exclusive: 0 to 1 draws the A alone.
        std::uint16_t from;
        std::uint16_t to;
        std::vector<ShownCell> shown;
    };
    // Offsets: A is 0, B 1, the lead byte 2, and the end mark's CR 3 and LF 4, so 5 is the end of
    // all that can be drawn.
    bench.set_text("AB\x82");  // AB, a lone lead byte, the end mark
    const Case cases[] = {
        {0, 1, {narrow_cell(8, 'A')}},
        {1, 5, {narrow_cell(8, 'B'), narrow_cell(16, 0x82), narrow_cell(24, format::kLineEndCode)}},
        {2, 5, {narrow_cell(8, 0x82), narrow_cell(16, format::kLineEndCode)}},
        {0,
         60000,
         {narrow_cell(8, 'A'), narrow_cell(16, 'B'), narrow_cell(24, 0x82),
          narrow_cell(32, format::kLineEndCode)}},  // no further than the end mark
        {3, 1, {}},                                 // an empty range
        {4, 5, {}},                                 // the end mark's LF
    };
    // A range need not start at a row's start, and its first byte is still drawn at x = 8. An end
    // far behind the text stops at the end mark, and an end below the start draws nothing.
    for (const Case& c : cases) {
        bench.video().clear();
        bench.drawer.draw_range(c.from, c.to, 2, DrawMode::kWholeRow);
        EXPECT_TRUE(test::screen_shows_only(bench.video(), 2, c.shown))
            << "bytes " << c.from << " to " << c.to;
    }
}

TEST_F(LineDrawingRowsTest, FromCursorModeOnTheCursorsRowKeepsWhatLiesLeftOfTheCursor) {
    // Every pixel set, then ABCD drawn whole; WXYZ over it from the cursor at x = 16.
    std::ranges::fill(bench.video().bytes(), 0xFF);
    bench.drawer.draw("ABCD", 0);
    // The cursor's x counts from the text's left edge: 16 is screen x = 24, where the third
    // character starts.
    bench.model.cursor.x = 16;
    // W and X still take up their places but are not shown, so Y lands at x = 24 and not at 8.
    bench.drawer.draw("WXYZ", 0, DrawMode::kFromCursor);

    const int top = format::row_top(0);
    const std::string shown = "ABYZ";
    const auto mismatch = test::first_pixel_mismatch(bench.video(), [&](int x, int y) {
        // The row clear never reaches columns 0-7 and 639, nor other rows.
        if (y < top || y >= top + format::kRowHeight || x < format::kTextLeft ||
            x > format::kClearRight)
            return true;
        // x = 24 to 31 gives cell 2, the Y.
        const int cell = (x - format::kTextLeft) / format::kNarrowWidth;
        // From x = 40 on the cell is 4 or more, behind the text. This must be ruled out before
        // shown is indexed below.
        if (cell >= static_cast<int>(shown.size()) || y < top + 4 || y >= top + 12) return false;
        return ((shown[static_cast<std::size_t>(cell)] >> (7 - x % 8)) & 1) != 0;
    });
    EXPECT_FALSE(mismatch) << "pixel (" << mismatch->first << ", " << mismatch->second << ")";
}

// The row left partly as it was is the cursor's row minus the top row: 7 - 5 = 2. Screen row 7 in
// the same view is redrawn whole. With the cursor at 0 nothing lies left of it and all four
// characters change; at 32, behind the fourth, none does.
TEST_F(LineDrawingRowsTest, FromCursorModeRedrawsPartlyOnlyTheCursorsScreenRow) {
    struct Case {
        const char* what;
        std::int16_t top_row;
        std::int16_t cursor_row;
        std::int16_t cursor_x;
        std::int16_t r;
        DrawMode mode;
        std::string shown;  // what the row shows after WXYZ is drawn over ABCD
    };
    const Case cases[] = {
        {"the cursor's row", 0, 0, 16, 0, DrawMode::kFromCursor, "ABYZ"},
        {"another row", 0, 0, 16, 1, DrawMode::kFromCursor, "WXYZ"},
        {"the cursor's screen row in a scrolled view", 5, 7, 16, 2, DrawMode::kFromCursor, "ABYZ"},
        {"the cursor's row number, not its screen row", 5, 7, 16, 7, DrawMode::kFromCursor, "WXYZ"},
        {"the cursor at the row's start", 0, 3, 0, 3, DrawMode::kFromCursor, "WXYZ"},
        {"the cursor behind the row's text", 0, 3, 32, 3, DrawMode::kFromCursor, "ABCD"},
        {"whole-row mode on the cursor's row", 0, 0, 16, 0, DrawMode::kWholeRow, "WXYZ"},
    };
    for (const Case& c : cases) {
        bench.video().clear();
        bench.model.top_row = c.top_row;
        bench.model.cursor.row = c.cursor_row;
        bench.model.cursor.x = c.cursor_x;
        // Without a mode the whole row is drawn, wherever the cursor stands, so ABCD is complete
        // before the second drawing.
        bench.drawer.draw("ABCD", c.r);
        bench.drawer.draw("WXYZ", c.r, c.mode);
        std::vector<ShownCell> cells;
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            cells.push_back(
                narrow_cell(format::kTextLeft + format::kNarrowWidth * static_cast<int>(i),
                            static_cast<std::uint8_t>(c.shown[i])));
        EXPECT_TRUE(test::screen_shows_only(bench.video(), c.r, cells)) << c.what;
    }
}

// Characters left of the cursor are stepped over without fetching their glyphs, which saves a file
// read for each.
TEST_F(LineDrawingRowsTest, FromCursorModeFetchesOnlyTheGlyphsRightOfTheCursor) {
    bench.set_text("\x82\xA0\x82\xA2\x82\xA4\r\n");  // あいう
    bench.drawer.draw_row(0, 0, DrawMode::kWholeRow);
    bench.model.set_cursor(1, 0);  // behind あ: x = 16
    // The whole-row drawing has already read glyphs, so only the difference from here on counts.
    const long reads = bench.font.file_reads();
    bench.drawer.draw_row(0, 0, DrawMode::kFromCursor);
    // One read each for the second and third kana. The line-end symbol is a one-byte character and
    // takes none from the font file.
    EXPECT_EQ(bench.font.file_reads() - reads, 2);
    // The first kana was not fetched again and must still stand from the first drawing.
    EXPECT_TRUE(test::screen_shows_only(
        bench.video(), 0,
        {wide_cell(8, kHiraganaARecord), wide_cell(24, kHiraganaIRecord),
         wide_cell(40, kHiraganaURecord), narrow_cell(56, format::kLineEndCode)}));
}

}  // namespace
}  // namespace jot::display
