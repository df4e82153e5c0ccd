// SPDX-License-Identifier: GPL-3.0-or-later
// The document model: the text buffer with its end mark, the row layout and its
// exact comparisons, the layout extension and the row limit, cursor placement, position offset
// and position count.

#include "text/text_model.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/sjis.hpp"
#include "support/text_model_fixture.hpp"

namespace jot::text {
namespace {

using test::repeated;
using test::TextModelFixture;

// A two-byte character: あ in Shift-JIS (lead 82h, trail A0h). Written as bytes so that the case
// table below needs no conversion at static initialisation.
const std::string kWide = "\x82\xa0";

std::string narrow(int n) {
    return repeated("a", n);
}
std::string wide(int n) {
    return repeated(kWide, n);
}

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(LeadByte, RangesAre81To9FAndE0ToFC) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(format::is_lead_byte(static_cast<std::uint8_t>(b)), lead) << "byte " << b;
    }
    EXPECT_EQ(test::sjis("あ"), kWide);
}

// ---------------------------------------------------------------------------------------------
// Row layout: the whole text after text setup, row by row.

struct ExpectedRow {
    std::uint16_t bytes;     // bytes of the row, up to the next row's start
    std::uint8_t positions;  // the row position table's entry (the last row's includes the 1)
};

struct LayoutCase {
    const char* name;
    std::string text;  // the text proper; text setup appends the end mark
    std::vector<ExpectedRow> rows;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<LayoutCase>& layout_cases() {
    static const std::vector<LayoutCase> cases = {
        {"EmptyText", "", {{2, 2}}},
        // One-byte characters: x = 632 is refused, so 77 fit and the 78th begins a row.
        {"SeventySevenNarrowFit", narrow(77), {{79, 79}}},
        {"SeventyEighthNarrowBeginsNextRow", narrow(78), {{77, 77}, {3, 3}}},
        {"SeventySevenNarrowAndCrLfOnOneRow", narrow(77) + "\r\nb", {{79, 78}, {3, 3}}},
        // Two-byte characters: x = 632 is accepted, so 39 fit, and the loop then ends before
        // the line end, which forms a row of its own.
        {"ThirtyNineWideFitAndEndMarkIsOwnRow", wide(39), {{78, 39}, {2, 2}}},
        {"FortiethWideBeginsNextRow", wide(40), {{78, 39}, {4, 3}}},
        {"CrLfAfterThirtyNineWideIsOwnRow", wide(39) + "\r\nb", {{78, 39}, {2, 1}, {3, 3}}},
        {"CrLfAfterThirtyEightWideStaysOnRow", wide(38) + "\r\nb", {{78, 39}, {3, 3}}},
        {"NarrowAfterThirtyNineWideBeginsNextRow", wide(39) + "b", {{78, 39}, {3, 3}}},
        {"SeventySixNarrowAndOneWideFit", narrow(76) + kWide, {{78, 77}, {2, 2}}},
        {"WideAfterSeventySevenNarrowBeginsNextRow", narrow(77) + kWide, {{77, 77}, {4, 3}}},
        {"WideThenSeventyFiveNarrowFillTheRow", kWide + narrow(75) + "b", {{77, 76}, {3, 3}}},
        // Tabs: stops every 64 pixels from the left edge; a tab at 576 pixels begins a row.
        {"TabAtRowStart", "\tb", {{4, 4}}},
        {"TabAt576BeginsNextRow", narrow(72) + "\tb", {{72, 72}, {4, 4}}},
        {"TabAt568Fits", narrow(71) + "\tb", {{75, 75}}},
        {"NineTabsFitTheTenthBeginsNextRow", repeated("\t", 10), {{9, 9}, {3, 3}}},
        {"TabAfterThirtySixWideBeginsNextRow", wide(36) + "\t", {{72, 36}, {3, 3}}},
        {"TabAfterThirtyFiveWideFits", wide(35) + "\t", {{73, 38}}},
        // Line ends: CR LF and a lone CR end the row; a lone LF is an ordinary character.
        {"FileEndingInCrLfHasEmptyLastRow", "abc\r\n", {{5, 4}, {2, 2}}},
        {"TwoLinesWithoutFinalLineEnd", "ab\r\ncd", {{4, 3}, {4, 4}}},
        {"LoneCrEndsRow", "a\rb", {{2, 2}, {3, 3}}},
        {"LoneCrBeforeEndMark", "a\r", {{2, 2}, {2, 2}}},
        {"LoneCrThenCrLf", "\r\r\n", {{1, 1}, {2, 1}, {2, 2}}},
        {"LoneLfIsOneByteCharacter", "a\nb", {{5, 5}}},
        {"LoneLfHasWidthEight", narrow(76) + "\nb", {{77, 77}, {3, 3}}},
        // A lead byte takes the byte after it, even a CR; such a CR ends no row.
        {"LeadByteTakesCr", "\x82\rb", {{5, 4}}},
        {"LeadByteTakesCrOfCrLf", "\x82\r\nb", {{6, 5}}},
        // Other one-byte characters: 80h, A0h, half-width katakana, FDh-FFh, control bytes.
        {"OtherOneByteCharacters", "\x80\xa0\xb1\xdf\xfd\xfe\xff\x01", {{10, 10}}},
        {"SeventyEighthHalfWidthKanaBeginsNextRow", repeated("\xb1", 78), {{77, 77}, {3, 3}}},
        // A lead byte that is the text's last byte is a one-byte character, so the end mark
        // always ends the last row.
        {"TrailingLeadByteAlone", "\x82", {{3, 3}}},
        {"TrailingLeadByteAfterNarrow", "a\x82", {{4, 4}}},
        {"TrailingLeadByteAfterPair", "\x82\xa0\x82", {{5, 4}}},
        {"TrailingLeadByteAfterThirtyEightWide", wide(38) + "\x82", {{79, 41}}},
        {"TrailingLeadByteAfterSeventySevenNarrow", narrow(77) + "\x82", {{77, 77}, {3, 3}}},
    };
    return cases;
}

class RowLayoutCase : public TextModelFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RowLayoutCase, RowsAsExpected) {
    const LayoutCase& c = GetParam();
    set_text(c.text);
    ASSERT_EQ(model.length(), static_cast<std::uint16_t>(c.text.size() + 2));
    ASSERT_EQ(model.row_count(), static_cast<std::int16_t>(c.rows.size()));
    EXPECT_EQ(model.layout_mark(), model.row_count() - 1);
    std::uint16_t start = 0;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const auto r = static_cast<std::int16_t>(i);
        EXPECT_EQ(model.row_start(r), start) << "row " << i;
        EXPECT_EQ(model.row_positions(r), c.rows[i].positions) << "row " << i;
        start = static_cast<std::uint16_t>(start + c.rows[i].bytes);
    }
    // The entry behind the last row: the end of the text and no positions.
    const auto behind = static_cast<std::int16_t>(c.rows.size());
    EXPECT_EQ(model.row_start(behind), model.length());
    EXPECT_EQ(model.row_positions(behind), 0);
    // The last row ends with the end mark's line end: its bytes end with CR LF, and a cursor
    // column far behind it comes back onto the end mark's CR.
    const auto last_row = static_cast<std::int16_t>(behind - 1);
    const std::string last = row_bytes(last_row);
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last.substr(last.size() - 2), "\r\n");
    model.set_cursor(1000, last_row);
    EXPECT_EQ(model.cursor.offset, model.length() - 2);
    EXPECT_LT(model.cursor.column, model.row_positions(last_row));
}

TEST_P(RowLayoutCase, RowLayoutOfEachRowStart) {
    const LayoutCase& c = GetParam();
    set_text(c.text);
    std::uint16_t start = 0;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const RowMeasure m = model.row_layout(start);
        const std::uint16_t next = static_cast<std::uint16_t>(start + c.rows[i].bytes);
        EXPECT_EQ(m.next, next) << "row " << i;
        // The row layout itself does not add the last row's 1.
        const int extra = i + 1 == c.rows.size() ? 1 : 0;
        EXPECT_EQ(m.positions, c.rows[i].positions - extra) << "row " << i;
        start = next;
    }
}

INSTANTIATE_TEST_SUITE_P(TextModel, RowLayoutCase, ::testing::ValuesIn(layout_cases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& test) {
                             return std::string(test.param.name);
                         });

using TextModelTest = TextModelFixture;

TEST_F(TextModelTest, RowLayoutAtTheEndOfTheTextMeasuresNothing) {
    set_text("abc");
    const RowMeasure m = model.row_layout(model.length());
    EXPECT_EQ(m.next, model.length());
    EXPECT_EQ(m.positions, 0);
}

TEST_F(TextModelTest, RowLayoutFromTheMiddleOfALine) {
    set_text("abcdef\r\nx");
    const RowMeasure m = model.row_layout(3);
    EXPECT_EQ(m.next, 8);
    EXPECT_EQ(m.positions, 4);  // d e f and the line end
}

TEST_F(TextModelTest, NoRowHoldsMoreThan79BytesOr78Positions) {
    // A mix of everything, long enough for many rows.
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += narrow(i) + "\t" + wide(i % 7) + "\xb1\n" + narrow(80 - i) + wide(i) + "\r\n";
        text += (i % 3 == 0) ? "\r" : "";
    }
    set_text(text);
    ASSERT_GT(model.row_count(), 40);
    for (std::int16_t r = 0; r < model.row_count(); ++r) {
        const auto size = model.row_start(static_cast<std::int16_t>(r + 1)) - model.row_start(r);
        EXPECT_GT(size, 0) << "row " << r;
        EXPECT_LE(size, 79) << "row " << r;
        const int extra = r + 1 == model.row_count() ? 1 : 0;
        EXPECT_LE(model.row_positions(r) - extra, 78) << "row " << r;
    }
}

// ---------------------------------------------------------------------------------------------
// Text setup and the text buffer.

TEST_F(TextModelTest, EmptyTextIsTheEndMarkAlone) {
    model.reset_row_count();
    EXPECT_EQ(model.row_count(), 0);
    model.top_row = 5;
    model.empty_text();
    EXPECT_EQ(model.length(), 2);
    EXPECT_EQ(model.text_size(), 0);
    EXPECT_EQ(block[0], format::kCR);
    EXPECT_EQ(block[1], format::kLF);
    EXPECT_EQ(model.row_count(), 1);
    EXPECT_EQ(model.row_positions(0), 2);
    EXPECT_EQ(model.top_row, 0);
    EXPECT_TRUE(model.text().empty());
    model.set_cursor(0, 0);
    EXPECT_EQ(model.cursor.column, 0);
    EXPECT_EQ(model.cursor.offset, 0);
    EXPECT_EQ(model.cursor.x, 0);
    EXPECT_EQ(model.cursor.y, 0);
}

TEST_F(TextModelTest, SetupWritesTheEndMarkBehindTheText) {
    block.fill(0xEE);
    set_text("ab\r\ncd");
    EXPECT_EQ(model.length(), 8);
    EXPECT_EQ(model.text_size(), 6);
    EXPECT_EQ(buffer_text(), "ab\r\ncd\r\n");
    EXPECT_EQ(block[8], 0xEE);  // bytes behind the end mark are left alone
    const auto text = model.text();
    EXPECT_EQ(std::string(text.begin(), text.end()), "ab\r\ncd");
    const auto part = model.bytes(1, 4);
    EXPECT_EQ(std::string(part.begin(), part.end()), "b\r\n");
    EXPECT_EQ(model.byte_at(4), 'c');
}

TEST_F(TextModelTest, SetupLeavesCursorAlone) {
    set_text("abc\r\ndef\r\nghi");
    model.set_cursor(2, 1);
    model.top_row = 1;
    set_text("xyz");
    EXPECT_EQ(model.top_row, 0);
    EXPECT_EQ(model.cursor.row, 1);
    EXPECT_EQ(model.cursor.column, 2);
    EXPECT_EQ(model.cursor.offset, 7);
}

TEST_F(TextModelTest, SetupOfTheFullCapacity) {
    set_text(repeated(narrow(70) + "\r\n", 222) + narrow(16));  // 16000 bytes
    EXPECT_EQ(model.length(), 16002);
    EXPECT_EQ(model.row_count(), 223);
    EXPECT_EQ(model.row_start(222), 222 * 72);
    EXPECT_EQ(model.row_positions(222), 18);
    EXPECT_EQ(model.row_start(223), 16002);
}

TEST_F(TextModelTest, HasBufferOnlyWithTheWholeBlock) {
    TextModel fresh;
    EXPECT_FALSE(fresh.has_buffer());
    std::array<std::uint8_t, 100> small{};
    fresh.attach_buffer(small);
    EXPECT_FALSE(fresh.has_buffer());
    EXPECT_TRUE(model.has_buffer());
}

TEST_F(TextModelTest, TwoByteAtIsALeadByteWithItsTrailInTheText) {
    set_text(
        "\x82\xa0"
        "a\x82");
    EXPECT_TRUE(model.two_byte_at(0));
    EXPECT_FALSE(model.two_byte_at(1));  // A0h is no lead byte
    EXPECT_FALSE(model.two_byte_at(2));
    EXPECT_FALSE(model.two_byte_at(3));  // the last byte: its trail would be the end mark
}

TEST_F(TextModelTest, OpenGapInsertsAndMovesTheRest) {
    set_text("abcd");
    const std::string insert = "XY";
    model.open_gap(2, std::span(reinterpret_cast<const std::uint8_t*>(insert.data()), 2));
    EXPECT_EQ(model.length(), 8);
    EXPECT_EQ(buffer_text(), "abXYcd\r\n");
}

TEST_F(TextModelTest, CloseGapRemovesAndMovesTheRest) {
    set_text("abcdef");
    model.close_gap(1, 3);
    EXPECT_EQ(model.length(), 5);
    EXPECT_EQ(buffer_text(), "aef\r\n");
}

TEST_F(TextModelTest, OpenGapAtTheEndMark) {
    set_text("ab");
    const std::string insert = "\r\nc";
    model.open_gap(2, std::span(reinterpret_cast<const std::uint8_t*>(insert.data()), 3));
    EXPECT_EQ(buffer_text(), "ab\r\nc\r\n");
}

// ---------------------------------------------------------------------------------------------
// Layout extension and the row limit.

TEST_F(TextModelTest, ElevenHundredEmptyLinesGive1025Rows) {
    set_text(repeated("\r\n", 1100));
    EXPECT_EQ(model.row_count(), 1025);
    EXPECT_EQ(model.layout_mark(), kRowLimit);
    EXPECT_EQ(model.row_start(1024), 2048);
    EXPECT_EQ(model.row_positions(1024), 1);  // not the end of the text: no extra 1
    // The entry behind row 1024 ends it, so that it can be drawn: it holds one line end.
    EXPECT_EQ(model.row_start(1025), 2050);
    EXPECT_EQ(row_bytes(1024), "\r\n");
    EXPECT_EQ(model.length(), 2202);  // the rest stays in the buffer
    // Asking for more changes nothing.
    model.extend_layout(2000);
    EXPECT_EQ(model.row_count(), 1025);
    EXPECT_EQ(model.layout_mark(), kRowLimit);
}

TEST_F(TextModelTest, ExactlyTheRowLimitReachesTheEndMark) {
    set_text(repeated("\r\n", 1024));  // rows 0-1023 and the end mark as row 1024
    EXPECT_EQ(model.row_count(), 1025);
    EXPECT_EQ(model.row_start(1024), 2048);
    EXPECT_EQ(model.row_positions(1024), 2);
    EXPECT_EQ(model.row_start(1025), 2050);
    EXPECT_EQ(model.row_positions(1025), 0);
}

TEST_F(TextModelTest, OneLineMoreThanTheRowLimitLosesTheEndMarkRow) {
    set_text(repeated("\r\n", 1025));
    EXPECT_EQ(model.row_count(), 1025);
    EXPECT_EQ(model.row_positions(1024), 1);
    EXPECT_EQ(model.row_start(1025), 2050);  // the end mark, which no row shows
}

TEST_F(TextModelTest, LongLastRowAtTheRowLimit) {
    // Row 1024 is broken by the width; the cursor can stand behind its last character.
    set_text(repeated("\r\n", 1024) + narrow(100));
    EXPECT_EQ(model.row_count(), 1025);
    EXPECT_EQ(model.row_positions(1024), 77);
    EXPECT_EQ(model.row_start(1025), 2048 + 77);
    model.top_row = 1014;
    model.set_cursor(200, 1024);
    EXPECT_EQ(model.cursor.column, 77);
    EXPECT_EQ(model.cursor.offset, 2048 + 77);
    EXPECT_EQ(model.cursor.y, 160);
}

TEST_F(TextModelTest, ExtensionLaysOutOnlyUpToTheRowAskedFor) {
    set_text(repeated("ab\r\n", 30));
    ASSERT_EQ(model.row_count(), 31);
    // An edit in row 1 takes the rows behind it over, moved, as far as the view needs them
    // (its eleven rows and the one below); the rows further down keep their old entries.
    model.open_gap(4, bytes_of("BB"));
    EXPECT_EQ(model.layout_mark(), 12);
    EXPECT_EQ(model.row_count(), 13);
    EXPECT_EQ(model.row_start(1), 4);
    EXPECT_EQ(model.row_positions(1), 5);
    EXPECT_EQ(model.row_start(12), 50);
    EXPECT_EQ(model.row_start(13), 54);  // where the next extension goes on from
    EXPECT_EQ(model.row_start(20), 80);  // behind the mark: not moved by the edit yet
    const std::uint32_t before = model.rows_laid_out();
    model.extend_layout(20);
    EXPECT_EQ(model.rows_laid_out() - before, 8u) << "rows 13 to 20, each once";
    EXPECT_EQ(model.layout_mark(), 20);
    EXPECT_EQ(model.row_count(), 21);
    EXPECT_EQ(model.row_start(20), 82);
    EXPECT_EQ(model.row_positions(20), 3);
    EXPECT_EQ(model.row_start(25), 100);  // still behind the mark
    model.extend_layout(100);
    EXPECT_EQ(model.row_count(), 31);
    EXPECT_EQ(model.layout_mark(), 30);
    EXPECT_EQ(model.row_start(25), 102);
    EXPECT_EQ(model.row_positions(30), 2);  // the end mark and the extra 1
}

TEST_F(TextModelTest, ExtensionDoesNothingWhenTheMarkIsFarEnough) {
    set_text("a\r\nb\r\nc");
    ASSERT_EQ(model.layout_mark(), 2);
    // Bytes written behind the model's back (as a load writes them before the setup): a layout
    // would now put b on row 0.
    block[1] = 'x';
    model.extend_layout(1);
    model.extend_layout(2);
    EXPECT_EQ(model.row_positions(0), 2);
    EXPECT_EQ(model.row_start(1), 3);
    EXPECT_EQ(model.row_positions(1), 2);
    EXPECT_EQ(model.row_count(), 3);
}

TEST_F(TextModelTest, ExtensionStartsAtTheRowOfTheMark) {
    set_text(narrow(10) + "\r\n" + narrow(10));
    ASSERT_EQ(model.layout_mark(), 1);
    // A lone CR appears in row 0 behind the model's back. Extending from row 1 keeps row 0 as
    // it was recorded.
    block[5] = format::kCR;
    model.extend_layout(5);
    EXPECT_EQ(model.row_count(), 2);
    EXPECT_EQ(model.row_positions(0), 11);
    EXPECT_EQ(model.row_start(1), 12);
    EXPECT_EQ(model.row_positions(1), 12);  // 10 characters, the end mark and the extra 1
    // The same CR taken out and put in again through the model lays row 0 out again, and the
    // new row behind it; the old row 1 is taken over, a row further down.
    model.close_gap(5, 1);
    model.open_gap(5, bytes_of("\r"));
    EXPECT_EQ(model.layout_mark(), 2);
    model.extend_layout(5);
    EXPECT_EQ(model.row_count(), 3);
    EXPECT_EQ(model.row_positions(0), 6);
    EXPECT_EQ(model.row_start(1), 6);
    EXPECT_EQ(model.row_positions(1), 5);
    EXPECT_EQ(model.row_start(2), 12);
    EXPECT_EQ(model.row_positions(2), 12);
}

TEST_F(TextModelTest, OnlyTheLastRowOfTheTextHasTheExtraOne) {
    set_text("abc\r\nde\r\nf");
    EXPECT_EQ(model.row_positions(0), 4);  // a b c and the line end
    EXPECT_EQ(model.row_positions(1), 3);  // d e and the line end
    EXPECT_EQ(model.row_positions(2), 3);  // f, the end mark and the extra 1
    // With e taken out, row 1 is laid out again as d and the line end; f keeps its extra 1.
    model.close_gap(6, 1);
    EXPECT_EQ(model.row_count(), 3);
    EXPECT_EQ(model.row_positions(1), 2);
    EXPECT_EQ(model.row_positions(2), 3);
    // A layout that stops before the end of the text adds nothing to its last row.
    set_text(repeated("abc\r\n", 30));
    model.close_gap(1, 1);
    ASSERT_EQ(model.layout_mark(), 12);
    EXPECT_EQ(model.row_positions(12), 4);
}

TEST_F(TextModelTest, ExtensionToTheMarkItselfDoesNothing) {
    set_text("abc\r\nde");
    model.reset_row_count();
    model.extend_layout(model.layout_mark());
    EXPECT_EQ(model.row_count(), 0);
}

TEST_F(TextModelTest, RowTablesHold1026Entries) {
    // Row 1024 ends inside a long last line: entry 1025, behind it, holds an offset of its own.
    set_text(repeated("\r\n", 1024) + narrow(100));
    EXPECT_EQ(model.row_start(1024), 2048);
    EXPECT_EQ(model.row_start(1025), 2048 + 77);
    EXPECT_EQ(model.row_positions(1025), 0);
    EXPECT_EQ(model.row_positions(0), 1);
    // Rows outside the tables read their nearest entry.
    EXPECT_EQ(model.row_start(2000), 2048 + 77);
    EXPECT_EQ(model.row_start(-1), 0);
    EXPECT_EQ(model.row_positions(-1), 1);
}

// ---------------------------------------------------------------------------------------------
// Changes: the text marked modified, the layout taken back, the rows laid out again.

// A fresh layout of the model's text agrees with its row tables up to the layout mark.
::testing::AssertionResult laid_out_afresh(const TextModel& model) {
    std::array<std::uint8_t, kTextBufferSize> buffer{};
    const auto text = model.text();
    std::copy(text.begin(), text.end(), buffer.begin());
    TextModel fresh;
    fresh.attach_buffer(buffer);
    fresh.setup_text(static_cast<std::uint16_t>(text.size()));
    for (std::int16_t r = 0; r <= model.layout_mark(); ++r) {
        if (model.row_start(r) != fresh.row_start(r) ||
            model.row_positions(r) != fresh.row_positions(r))
            return ::testing::AssertionFailure()
                   << "row " << r << ": " << model.row_start(r) << ", "
                   << int{model.row_positions(r)} << "; afresh " << fresh.row_start(r) << ", "
                   << int{fresh.row_positions(r)};
    }
    // The row behind the mark starts where the next extension goes on from.
    const auto next = static_cast<std::int16_t>(model.layout_mark() + 1);
    if (model.row_start(next) != fresh.row_start(next))
        return ::testing::AssertionFailure()
               << "row " << next << " behind the mark starts at " << model.row_start(next)
               << "; afresh " << fresh.row_start(next);
    return ::testing::AssertionSuccess();
}

TEST_F(TextModelTest, GapsMarkTheTextModified) {
    set_text("abc");
    EXPECT_FALSE(model.modified);
    model.open_gap(1, bytes_of("x"));
    EXPECT_TRUE(model.modified);
    model.modified = false;
    model.close_gap(1, 1);
    EXPECT_TRUE(model.modified);
}

TEST_F(TextModelTest, AChangeLaysOutOnlyTheRowsItCanHaveAltered) {
    set_text(repeated("line\r\n", 40));
    model.top_row = 20;
    // At a row's start: that row and the row above it, which could have taken some.
    std::uint32_t before = model.rows_laid_out();
    model.open_gap(model.row_start(25), bytes_of("x"));
    EXPECT_EQ(model.rows_laid_out() - before, 2u);
    EXPECT_TRUE(laid_out_afresh(model));
    // Inside a row above the view: that row alone. The rows the view needs are still current.
    before = model.rows_laid_out();
    model.close_gap(static_cast<std::uint16_t>(model.row_start(5) + 2), 1);
    EXPECT_EQ(model.rows_laid_out() - before, 1u);
    EXPECT_GE(model.layout_mark(), 20 + 12);
    EXPECT_TRUE(laid_out_afresh(model));
    // A line end put in: the row it splits and the new row; the others are old rows, moved.
    before = model.rows_laid_out();
    model.open_gap(static_cast<std::uint16_t>(model.row_start(22) + 2), bytes_of("\r\n"));
    EXPECT_EQ(model.rows_laid_out() - before, 2u);
    EXPECT_TRUE(laid_out_afresh(model));
    // A line end taken out: the row it joins, and the row the view now needs at its bottom,
    // the rows behind having moved up by one.
    before = model.rows_laid_out();
    model.close_gap(static_cast<std::uint16_t>(model.row_start(22) + 2), 2);
    EXPECT_EQ(model.rows_laid_out() - before, 2u);
    EXPECT_EQ(model.layout_mark(), 20 + 12);
    EXPECT_TRUE(laid_out_afresh(model));
    // In the view's top row at the top of the text, row 0.
    model.top_row = 0;
    before = model.rows_laid_out();
    model.open_gap(2, bytes_of("y"));
    EXPECT_EQ(model.rows_laid_out() - before, 1u);
    EXPECT_TRUE(laid_out_afresh(model));
}

TEST_F(TextModelTest, InsertAtCursorStopsAtTheFirstRowThatMerelyMoved) {
    set_text("abc\r\ndef\r\nghi");
    model.set_cursor(1, 0);
    const Relayout relaid = model.insert_at_cursor(bytes_of("X"));
    EXPECT_EQ(buffer_text(), "aXbc\r\ndef\r\nghi\r\n");
    EXPECT_TRUE(model.modified);
    EXPECT_EQ(relaid.next_row, 1);
    EXPECT_FALSE(relaid.reached_end);
    EXPECT_FALSE(relaid.row_above_took_some);
    EXPECT_EQ(model.row_start(1), 6);
    EXPECT_EQ(model.row_count(), 3);
    EXPECT_TRUE(laid_out_afresh(model));
    // The cursor keeps its row and column, and its offset and x the old ones.
    EXPECT_EQ(model.cursor.row, 0);
    EXPECT_EQ(model.cursor.column, 1);
    EXPECT_EQ(model.cursor.offset, 1);
    EXPECT_EQ(model.cursor.x, 8);
}

TEST_F(TextModelTest, InsertAtCursorOfALineEndRunsToTheEndOfTheText) {
    set_text("abc\r\ndef\r\nghi");
    model.set_cursor(1, 0);
    const Relayout relaid = model.insert_at_cursor(bytes_of("\r\n"));
    EXPECT_EQ(relaid.next_row, 4);
    EXPECT_TRUE(relaid.reached_end);
    EXPECT_EQ(model.row_count(), 4);
    EXPECT_EQ(model.row_start(4), model.length());
    EXPECT_TRUE(laid_out_afresh(model));
}

TEST_F(TextModelTest, DeleteAtCursorOfALineEndJoinsTheRows) {
    set_text("abc\r\ndef\r\nghi");
    model.set_cursor(3, 0);
    const Relayout relaid = model.delete_at_cursor(2);
    EXPECT_EQ(buffer_text(), "abcdef\r\nghi\r\n");
    EXPECT_EQ(relaid.next_row, 2);
    EXPECT_TRUE(relaid.reached_end);
    EXPECT_EQ(model.row_count(), 2);
    EXPECT_TRUE(laid_out_afresh(model));
}

TEST_F(TextModelTest, DeleteAtCursorInsideARowStopsAtTheNextRow) {
    set_text(narrow(100) + "\r\nend");
    model.set_cursor(5, 1);
    const Relayout relaid = model.delete_at_cursor(1);
    EXPECT_EQ(relaid.next_row, 2);
    EXPECT_FALSE(relaid.reached_end);
    EXPECT_EQ(model.row_start(2), 101);
    EXPECT_TRUE(laid_out_afresh(model));
}

TEST_F(TextModelTest, InsertAtCursorTellsWhenTheRowAboveTookSome) {
    // 76 one-byte characters, then a tab that needs room for a two-byte character behind it:
    // the tab begins row 1, and row 0 has room for one more one-byte character.
    set_text(narrow(76) + "\tafter\r\nnext");
    ASSERT_EQ(model.row_start(1), 76);
    model.set_cursor(0, 1);
    const Relayout relaid = model.insert_at_cursor(bytes_of("z"));
    EXPECT_TRUE(relaid.row_above_took_some);
    EXPECT_EQ(model.row_start(1), 77);
    EXPECT_EQ(model.row_positions(0), 77);
    EXPECT_TRUE(laid_out_afresh(model));
    EXPECT_EQ(model.cursor.row, 1);
    EXPECT_EQ(model.cursor.column, 0);
}

TEST_F(TextModelTest, ChangesAtTheCursorBringTheViewsRowsUpToDate) {
    set_text(repeated("line\r\n", 60));
    model.top_row = 30;
    model.set_cursor(2, 32);
    model.insert_at_cursor(bytes_of("\r\n"));
    // The view's eleven rows and the one below them, from the row above the view.
    EXPECT_EQ(model.layout_mark(), 30 + 12);
    EXPECT_TRUE(laid_out_afresh(model));
    model.delete_at_cursor(2);
    EXPECT_EQ(model.layout_mark(), 30 + 12);
    EXPECT_TRUE(laid_out_afresh(model));
}

// ---------------------------------------------------------------------------------------------
// Cursor placement.

struct Placed {
    std::int16_t column;
    std::uint16_t offset;
    std::int16_t x;
};

class CursorPlacement : public TextModelFixture {
  protected:
    Placed place(std::int16_t column, std::int16_t row) {
        const std::int16_t x = model.set_cursor(column, row);
        EXPECT_EQ(x, model.cursor.x);
        return {model.cursor.column, model.cursor.offset, model.cursor.x};
    }
};

#define EXPECT_PLACED(placed, col, off, px)    \
    do {                                       \
        const Placed p_ = (placed);            \
        EXPECT_EQ(p_.column, col) << "column"; \
        EXPECT_EQ(p_.offset, off) << "offset"; \
        EXPECT_EQ(p_.x, px) << "x";            \
    } while (false)

TEST_F(CursorPlacement, ColumnBeyondTheLineEndComesBackOntoIt) {
    set_text("abc\r\n");
    EXPECT_PLACED(place(100, 0), 3, 3, 24);
    EXPECT_EQ(model.cursor.row, 0);
    EXPECT_EQ(model.cursor.y, 0);
}

TEST_F(CursorPlacement, ColumnsWithinARow) {
    set_text("abc\r\nxyz");
    EXPECT_PLACED(place(0, 0), 0, 0, 0);
    EXPECT_PLACED(place(2, 0), 2, 2, 16);
    EXPECT_PLACED(place(3, 0), 3, 3, 24);
    EXPECT_PLACED(place(1, 1), 1, 6, 8);
    EXPECT_EQ(model.cursor.y, 16);
    // The last row's extra 1: the column behind the last line end comes back onto it.
    EXPECT_PLACED(place(4, 1), 3, 8, 24);
}

TEST_F(CursorPlacement, RowOffsetFromRowStartOnALaterRow) {
    set_text("first\r\nabc\r\n");
    EXPECT_PLACED(place(100, 1), 3, 10, 24);
    EXPECT_EQ(model.cursor.offset - model.row_start(1), 3);
}

TEST_F(CursorPlacement, ColumnEqualToTheCountOfAWidthBrokenRow) {
    set_text(narrow(78));
    ASSERT_EQ(model.row_positions(0), 77);
    EXPECT_PLACED(place(77, 0), 77, model.row_start(1), 616);
    EXPECT_PLACED(place(76, 0), 76, 76, 608);
    EXPECT_PLACED(place(500, 0), 77, 77, 616);
}

TEST_F(CursorPlacement, WidthBrokenRowOfTwoByteCharacters) {
    set_text(wide(40));
    EXPECT_PLACED(place(39, 0), 39, 78, 624);
    EXPECT_PLACED(place(38, 0), 38, 76, 608);
    EXPECT_PLACED(place(1, 1), 1, 80, 16);  // the line end behind the 40th character
}

TEST_F(CursorPlacement, NegativeColumnEndsOnTheLineEndOrTheCount) {
    set_text("abc\r\n" + narrow(78));
    EXPECT_PLACED(place(-1, 0), 3, 3, 24);
    EXPECT_PLACED(place(-1, 1), 77, model.row_start(2), 616);
}

TEST_F(CursorPlacement, EmptyRowsAndEmptyText) {
    set_text("\r\n\r\n");
    EXPECT_PLACED(place(0, 0), 0, 0, 0);
    EXPECT_PLACED(place(5, 1), 0, 2, 0);
    EXPECT_PLACED(place(1, 2), 0, 4, 0);  // the empty last row of a file ending in CR LF
}

TEST_F(CursorPlacement, TwoByteCharactersAdvanceSixteen) {
    set_text(test::sjis("あい") + "b");
    EXPECT_PLACED(place(1, 0), 1, 2, 16);
    EXPECT_PLACED(place(2, 0), 2, 4, 32);
    EXPECT_PLACED(place(3, 0), 3, 5, 40);
    EXPECT_PLACED(place(9, 0), 3, 5, 40);
}

TEST_F(CursorPlacement, TabsGoToTheNextStop) {
    set_text("abcdefg\tX\r\n\t\tY\r\n" + narrow(64) + "\tZ");
    EXPECT_PLACED(place(7, 0), 7, 7, 56);
    EXPECT_PLACED(place(8, 0), 8, 8, 64);  // a tab after 7 one-byte characters jumps to 64
    EXPECT_PLACED(place(9, 0), 9, 9, 72);
    EXPECT_PLACED(place(1, 1), 1, 12, 64);
    EXPECT_PLACED(place(2, 1), 2, 13, 128);
    EXPECT_PLACED(place(65, 2), 65, 16 + 65, 576);  // 512 -> 576
}

TEST_F(CursorPlacement, TabAfterTwoByteCharacter) {
    set_text(kWide + "\tx");
    EXPECT_PLACED(place(2, 0), 2, 3, 64);
}

TEST_F(CursorPlacement, CrTakenByALeadByteIsNoLineEnd) {
    set_text("\x82\rbc");
    EXPECT_PLACED(place(1, 0), 1, 2, 16);
    EXPECT_PLACED(place(2, 0), 2, 3, 24);
    EXPECT_PLACED(place(10, 0), 3, 4, 32);
}

TEST_F(CursorPlacement, TrailingLeadByteIsOneByteWide) {
    set_text("a\x82");
    EXPECT_PLACED(place(1, 0), 1, 1, 8);
    EXPECT_PLACED(place(2, 0), 2, 2, 16);
    EXPECT_PLACED(place(3, 0), 2, 2, 16);
}

TEST_F(CursorPlacement, CursorYFollowsTheTopRow) {
    set_text(repeated("x\r\n", 20));
    model.top_row = 4;
    place(0, 9);
    EXPECT_EQ(model.cursor.y, 80);
    EXPECT_EQ(model.cursor.offset, 27);
    model.top_row = 9;
    model.place_cursor();
    EXPECT_EQ(model.cursor.y, 0);
}

TEST_F(CursorPlacement, PlaceCursorUsesTheStoredRowAndColumn) {
    set_text("hello\r\nworld");
    model.cursor.row = 1;
    model.cursor.column = 4;
    EXPECT_EQ(model.place_cursor(), 32);
    EXPECT_EQ(model.cursor.offset, 11);
    model.cursor.column = 40;
    EXPECT_EQ(model.place_cursor(), 40);
    EXPECT_EQ(model.cursor.column, 5);
}

// ---------------------------------------------------------------------------------------------
// Position offset.

TEST_F(TextModelTest, PositionOffsetCountsTwoForALeadByte) {
    set_text("a" + kWide + "b\r\nc" + kWide);
    model.cursor.row = 0;
    model.cursor.column = 0;
    EXPECT_EQ(model.position_offset(), 0);
    model.cursor.column = 1;
    EXPECT_EQ(model.position_offset(), 1);
    model.cursor.column = 2;
    EXPECT_EQ(model.position_offset(), 3);
    model.cursor.column = 3;
    EXPECT_EQ(model.position_offset(), 4);  // the line end
    model.cursor.row = 1;
    model.cursor.column = 2;
    EXPECT_EQ(model.position_offset(), 9);
}

TEST_F(TextModelTest, PositionOffsetDoesNotTreatCrLfAsOnePosition) {
    set_text("ab\r\ncd");
    model.cursor.row = 0;
    model.cursor.column = 3;
    EXPECT_EQ(model.position_offset(), 3);  // CR and LF are a byte each
}

TEST_F(TextModelTest, PositionOffsetOfTheTrailingLeadByte) {
    set_text("a\x82");
    model.cursor.row = 0;
    model.cursor.column = 2;
    EXPECT_EQ(model.position_offset(), 2);
}

TEST_F(TextModelTest, PositionOffsetMatchesCursorPlacementUpToTheLineEnd) {
    set_text("x\ty" + kWide + "\x82\rz\r\n" + narrow(80));
    for (std::int16_t row = 0; row < model.row_count(); ++row) {
        for (std::int16_t column = 0; column < 90; ++column) {
            model.set_cursor(column, row);
            if (model.cursor.column != column) break;
            EXPECT_EQ(model.position_offset(), model.cursor.offset)
                << "row " << row << " column " << column;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Position count of zero-terminated strings.

std::int16_t count_of(const std::string& s) {
    // With its terminating zero byte, as the callers hand strings over.
    std::vector<std::uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    return position_count(bytes);
}

TEST(PositionCount, OneEachForCharactersAndLineEnds) {
    EXPECT_EQ(count_of(""), 0);
    EXPECT_EQ(count_of("abc"), 3);
    EXPECT_EQ(count_of(test::sjis("かな")), 2);
    EXPECT_EQ(count_of("a" + test::sjis("漢") + "b"), 3);
    EXPECT_EQ(count_of("\r\n"), 1);
    EXPECT_EQ(count_of("a\r\nb"), 3);
    EXPECT_EQ(count_of("\r"), 1);
    EXPECT_EQ(count_of("\n"), 1);
    EXPECT_EQ(count_of("\r\r\n"), 2);
    EXPECT_EQ(count_of("\n\r"), 2);
    EXPECT_EQ(count_of("\t\xb1\x80"), 3);
}

TEST(PositionCount, LeadByteTakesTheByteAfterIt) {
    EXPECT_EQ(count_of("\x82\r\n"), 2);  // the lead takes the CR, the LF counts alone
    EXPECT_EQ(count_of("\x82\x82\x82"), 2);
}

TEST(PositionCount, StopsAtTheZeroAlsoDirectlyAfterALeadByte) {
    EXPECT_EQ(count_of("\x82"), 1);
    EXPECT_EQ(count_of("ab\x82"), 3);
    const std::vector<std::uint8_t> bytes = {'a', 0x82, 0, 'b', 'c', 0};
    EXPECT_EQ(position_count(bytes), 2);
    const std::vector<std::uint8_t> stop = {'a', 0, 'b'};
    EXPECT_EQ(position_count(stop), 1);
}

TEST(PositionCount, StopsAtTheEndOfTheSpan) {
    const std::vector<std::uint8_t> bytes = {'a', 'b', 0x82};
    EXPECT_EQ(position_count(bytes), 3);
    const std::vector<std::uint8_t> cr = {'a', '\r'};
    EXPECT_EQ(position_count(cr), 2);
    EXPECT_EQ(position_count({}), 0);
}

}  // namespace
}  // namespace jot::text
