// SPDX-License-Identifier: GPL-3.0-or-later
// Text line drawing of counted strings, as messages and prompts use it: where each kind of byte
// lands, what advances without showing, where a CR ends the drawing, and the cut at the
// screen's right edge.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/line_drawing.hpp"
#include "format/screen_layout.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

using test::narrow_cell;
using test::ShownCell;
using test::wide_cell;

// Draws counted strings through the bench's drawer and compares the screen with a list of expected
// cells, each a position and a character code or glyph record. Most tests hand a table of cases to
// expect_drawn, which repeats each case on three screen rows. The last two tests compare pixels
// instead, because they are about the lines a character fills and the area cleared before drawing.
// Positions start at x = 8 and grow by 8 for a one-byte character and 16 for a two-byte one.
constexpr int kHiraganaARecord = 210;  // あ, Shift-JIS 82A0h
constexpr int kStandInRecord = 107;    // 〓, drawn for a code font.14 has no record of
// A std::string, so that + \"A\" can follow it. Inside one literal the A would be read as a
// further digit of the escape \\xA0.
const std::string kHiraganaA = "\x82\xA0";
// The first, a middle and the last screen row: the bottom row finds any drawing below it.
constexpr std::int16_t kRows[] = {0, 6, format::kMessageLine};

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// n one-byte characters c from x = 8 on.
std::vector<ShownCell> narrow_run(std::uint8_t c, int n, int first_x = format::kTextLeft) {
    // Seven characters from x = 8 stand at 8, 16 and so on to 56, which leaves the next free place
    // at 64.
    std::vector<ShownCell> cells;
    for (int i = 0; i < n; ++i)
        cells.push_back(narrow_cell(first_x + format::kNarrowWidth * i, c));
    return cells;
}

// The same for two-byte characters: 39 of them stand at x = 8 to 616, and the next free place is
// 632.
std::vector<ShownCell> wide_run(int record, int n) {
    std::vector<ShownCell> cells;
    for (int i = 0; i < n; ++i)
        cells.push_back(wide_cell(format::kTextLeft + format::kWideWidth * i, record));
    return cells;
}

// Joins two lists of expected cells. The left one is taken by value, so it can be extended and
// returned without touching the caller's list.
std::vector<ShownCell> operator+(std::vector<ShownCell> a, const std::vector<ShownCell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// bytes is a std::string and not a C string because some cases hold a zero byte, which must count
// towards the length.
struct Case {
    const char* what;
    std::string bytes;
    std::vector<ShownCell> shown;
};

class LineDrawingMessageTest : public ::testing::Test {
  protected:
    // EXPECT and not ASSERT: a fatal assertion returns from its function with a value, which a
    // constructor can't do.
    LineDrawingMessageTest() { EXPECT_FALSE(bench.load_font()); }

    void expect_drawn(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            for (const std::int16_t r : kRows) {
                // Cleared for every row and case, so that cells left by the drawing before can't
                // be taken for this one's.
                bench.video().clear();
                bench.drawer.draw(c.bytes, r);
                EXPECT_TRUE(test::screen_shows_only(bench.video(), r, c.shown))
                    << c.what << ", on row " << r;
            }
        }
    }

    test::DisplayBench bench;
};

// A lead byte takes whatever byte follows as its trail, even a CR or the terminating zero. In A,
// 82h, CR, LF, B the pair 82h 0Dh fills x = 16 to 31, the LF advances from 32 to 40 and B lands at
// 40. The CR is used up by the pair, so no line-end symbol appears and the drawing goes on.
TEST_F(LineDrawingMessageTest, PlacesEachKindOfByte) {
    expect_drawn({
        {"nothing to draw", "", {}},
        {"one-byte characters", "AB", {narrow_cell(8, 'A'), narrow_cell(16, 'B')}},
        {"a two-byte character advances 16",
         kHiraganaA + "A",
         {wide_cell(8, kHiraganaARecord), narrow_cell(24, 'A')}},
        {"half-width katakana and bytes that lead nothing are one-byte characters",
         "\xB1\x80\xA0\xFD",
         {narrow_cell(8, 0xB1), narrow_cell(16, 0x80), narrow_cell(24, 0xA0),
          narrow_cell(32, 0xFD)}},
        {"a zero byte shows nothing and advances 8",
         std::string("A\0B", 3),
         {narrow_cell(8, 'A'), narrow_cell(24, 'B')}},
        {"a lone LF shows nothing, here or on the next text line",
         "A\nB",
         {narrow_cell(8, 'A'), narrow_cell(24, 'B')}},
        {"a lead byte with a trail byte of no character shows the stand-in and advances 16",
         "\x82\x20Z",
         {wide_cell(8, kStandInRecord), narrow_cell(24, 'Z')}},
        {"a lead byte takes a CR as its trail byte",
         "\x82\rA",
         {wide_cell(8, kStandInRecord), narrow_cell(24, 'A')}},
        {"a code of the user-defined area has no record: the stand-in",
         "\xF0@A",  // F040h, then A
         {wide_cell(8, kStandInRecord), narrow_cell(24, 'A')}},
        {"a code of NEC row 13 (1) has no record: the stand-in",
         "\x87\x40"
         "A",
         {wide_cell(8, kStandInRecord), narrow_cell(24, 'A')}},
        {"a lead byte as the last byte takes the terminating zero",
         "A\x82",
         {narrow_cell(8, 'A'), wide_cell(16, kStandInRecord)}},
        {"a lead byte before the CR of CR LF pairs with it",
         "A\x82\r\nB",
         {narrow_cell(8, 'A'), wide_cell(16, kStandInRecord), narrow_cell(40, 'B')}},
    });
}

// The symbol stands where the CR was met, and nothing behind the CR is drawn. The CR ends the
// drawing with or without an LF after it.
TEST_F(LineDrawingMessageTest, ACarriageReturnEndsTheDrawingWithTheLineEndSymbol) {
    expect_drawn({
        {"after one-byte characters",
         "AB\r\nCD",
         {narrow_cell(8, 'A'), narrow_cell(16, 'B'), narrow_cell(24, format::kLineEndCode)}},
        {"after a two-byte character",
         kHiraganaA + "\r",
         {wide_cell(8, kHiraganaARecord), narrow_cell(24, format::kLineEndCode)}},
        {"a lone CR at the start", "\rAB", {narrow_cell(8, format::kLineEndCode)}},
    });
}

// Stops lie 64 apart, counted from the text's left edge: 72, 136 and so on. A tab always moves:
// from x = 64 it advances only 8, but from 72, itself a stop, it goes the whole 64 to 136.
TEST_F(LineDrawingMessageTest, TabsMoveToTheNextStop) {
    expect_drawn({
        {"at x = 8 to 72", "\tX", {narrow_cell(72, 'X')}},
        {"at x = 64 to 72", "AAAAAAA\tX",
         narrow_run('A', 7) + std::vector<ShownCell>{narrow_cell(72, 'X')}},
        {"at x = 72 to 136", "AAAAAAAA\tX",
         narrow_run('A', 8) + std::vector<ShownCell>{narrow_cell(136, 'X')}},
        {"two tabs", "\t\tX", {narrow_cell(136, 'X')}},
        {"after a two-byte character",
         kHiraganaA + "\tX",
         {wide_cell(8, kHiraganaARecord), narrow_cell(72, 'X')}},
    });
}

TEST_F(LineDrawingMessageTest, AStringThatWouldPassTheRightEdgeIsCutAtTheLastWholeCharacter) {
    // 8 + 79 * 8 = 640, exactly the screen's width.
    constexpr int kNarrowFit = 79;  // x = 8 to 632
    // 8 + 39 * 16 = 632, which leaves 8 pixels: room for a one-byte character but not for another
    // two-byte one.
    constexpr int kWideFit = 39;    // x = 8 to 616
    // The cut is final. After 78 one-byte characters x is 632, the two-byte character would reach
    // 648, and the B behind it is not drawn though it would fit. Ten tabs lead to 8 + 10 * 64 =
    // 648, past the edge, so the A is dropped too.
    expect_drawn({
        {"one-byte characters that just fit", repeat("A", kNarrowFit), narrow_run('A', kNarrowFit)},
        {"one more one-byte character", repeat("A", kNarrowFit + 1), narrow_run('A', kNarrowFit)},
        {"a long string", repeat("A", 2000), narrow_run('A', kNarrowFit)},
        {"no room for the line-end symbol", repeat("A", kNarrowFit) + "\r\n",
         narrow_run('A', kNarrowFit)},
        {"two-byte characters and a one-byte character in the last place",
         repeat(kHiraganaA, kWideFit) + "B",
         wide_run(kHiraganaARecord, kWideFit) +
             std::vector<ShownCell>{narrow_cell(8 + 16 * kWideFit, 'B')}},
        {"no room for a two-byte character", repeat(kHiraganaA, kWideFit + 1),
         wide_run(kHiraganaARecord, kWideFit)},
        {"the cut ends the string", repeat("A", kNarrowFit - 1) + kHiraganaA + "B",
         narrow_run('A', kNarrowFit - 1)},
        {"tabs past the edge", repeat("\t", 10) + "A", {}},
    });
}

TEST_F(LineDrawingMessageTest, DrawingFromASpanStopsAtItsEnd) {
    // No zero follows the bytes, and C and D lie directly behind the span: only its length can
    // stop the drawing.
    const std::uint8_t bytes[] = {'A', 'B', 'C', 'D'};
    bench.drawer.draw(std::span(bytes, 2), 3);
    EXPECT_TRUE(
        test::screen_shows_only(bench.video(), 3, {narrow_cell(8, 'A'), narrow_cell(16, 'B')}));
    // A lead byte at the span's end finds no trail byte inside it: no character, the stand-in.
    const std::uint8_t lead_last[] = {'A', 0x82, 0xA0};
    bench.video().clear();
    bench.drawer.draw(std::span(lead_last, 2), 3);
    EXPECT_TRUE(test::screen_shows_only(bench.video(), 3,
                                        {narrow_cell(8, 'A'), wide_cell(16, kStandInRecord)}));
}

TEST_F(LineDrawingMessageTest, OneByteCharacterFillsLinesFourToElevenOfItsCell) {
    // Through the graphics layer's text output: its 8 x 8 cell is at (x, row top + 4).
    const std::int16_t rows[] = {0, 1, 10, format::kMessageLine};
    for (const std::int16_t r : rows) {
        bench.video().clear();
        bench.drawer.draw_narrow('Q', 96, format::row_top(r));
        const int top = format::row_top(r) + 4;
        // The expected pattern is the character code itself, repeated on all eight lines with the
        // highest bit at the left. Q is 51h, so the pixels at x = 97, 99 and 103 are set.
        const auto mismatch = test::first_pixel_mismatch(bench.video(), [&](int x, int y) {
            const bool in_cell = x >= 96 && x < 104 && y >= top && y < top + 8;
            return in_cell && (('Q' >> (7 - x % 8)) & 1);
        });
        // The streamed text is evaluated only on failure, when mismatch holds a value to
        // dereference.
        EXPECT_FALSE(mismatch) << "row " << r << ": pixel (" << mismatch->first << ", "
                               << mismatch->second << ")";
    }
}

TEST_F(LineDrawingMessageTest, DrawingClearsTheRowFirst) {
    // On a blank screen a missing clear would not show, so the drawing starts with every pixel
    // set.
    std::ranges::fill(bench.video().bytes(), 0xFF);
    bench.drawer.draw("AB", 4);
    const int top = format::row_top(4);
    const auto mismatch = test::first_pixel_mismatch(bench.video(), [&](int x, int y) {
        if (y < top || y >= top + format::kRowHeight || x < format::kTextLeft ||
            x > format::kClearRight)
            return true;
        // Reached only inside the cleared area. A fills x = 8 to 15 and B 16 to 23, and all else
        // in the row must now be unset.
        const bool in_text = x < 24 && y >= top + 4 && y < top + 12;
        const char c = x < 16 ? 'A' : 'B';
        return in_text && ((c >> (7 - x % 8)) & 1);
    });
    EXPECT_FALSE(mismatch) << "pixel (" << mismatch->first << ", " << mismatch->second << ")";
}

}  // namespace
}  // namespace jot::display
