// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a glyph into video memory: record line k on scan line y + k, 16 pixels from x, stored
// over whatever was there; the two scan lines below and everything else left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "display/font.hpp"
#include "format/screen_layout.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

using machine::VideoMemory;
using test::DisplayBench;

// A scan line of 16 pixels takes two bytes, so 14 lines make a record of 28. A text row is 16
// lines high, which leaves two below the glyph.
constexpr int kGlyphWidth = 16;
constexpr int kGlyphLines = 14;
constexpr std::uint16_t kHiraganaA = 0x2422;  // record 210
constexpr int kHiraganaARecord = 210;
constexpr std::uint16_t kKatakanaA = 0x2522;  // record 293
constexpr int kKatakanaARecord = 293;

bool record_pixel(const test::GlyphRecord& record, int px, int line) {
    const std::uint8_t byte = record[static_cast<std::size_t>(2 * line + px / 8)];
    return (byte >> (7 - px % 8)) & 1;
}

class GlyphDrawingTest : public ::testing::Test {
  protected:
    // gtest's fatal ASSERT macros cannot be used in a constructor, so a failed load is recorded
    // here and the test body still runs.
    GlyphDrawingTest() { EXPECT_FALSE(bench.load_font()); }

    DisplayBench bench;
};

TEST_F(GlyphDrawingTest, StoresAllSixteenByFourteenPixelsAndNothingElse) {
    struct Place {
        std::int16_t x;
        std::int16_t y;
    };
    const Place places[] = {{8, format::row_top(0)},
                            {40, format::row_top(3)},
                            {624, format::row_top(format::kMessageLine)}};
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
        // Every pixel set, then a glyph over them and a second glyph over the first.
        std::ranges::fill(bench.video().bytes(), 0xFF);
        for (const auto& [jis, record] :
             {std::pair{kHiraganaA, kHiraganaARecord}, std::pair{kKatakanaA, kKatakanaARecord}}) {
            bench.font.draw_character(format::jis_to_sjis(jis), p.x, p.y);
            const test::GlyphRecord expected =
                test::coded_glyph_record(static_cast<std::size_t>(record));
            const auto mismatch = test::first_pixel_mismatch(bench.video(), [&](int x, int y) {
                const bool in_block =
                    x >= p.x && x < p.x + kGlyphWidth && y >= p.y && y < p.y + kGlyphLines;
                return in_block ? record_pixel(expected, x - p.x, y - p.y) : true;
            });
            EXPECT_FALSE(mismatch) << "record " << record << ": pixel (" << mismatch->first << ", "
                                   << mismatch->second << ")";
        }
    }
}

// A code font.14 has no record of shows the stand-in 〓, and the video memory notes the code
// under it; a character drawn with its own glyph, a real 〓 among them, leaves no note.
TEST_F(GlyphDrawingTest, ACodeWithoutARecordDrawsTheStandInAndNotesItsCode) {
    struct Case {
        std::uint16_t sjis;
        int record;
        std::uint16_t note;
    };
    // Shift-JIS code, the record shown, the note left
    constexpr auto kCases = std::to_array<Case>({
        {0x8740, 107, 0x8740},  // ①, NEC row 13
        {0xFBFC, 107, 0xFBFC},  // 髙, an IBM extension
        {0xF040, 107, 0xF040},  // the user-defined area
        {0x81AD, 107, 0x81AD},  // between two segments
        {0x810D, 107, 0x810D},  // a lead byte before a byte that is no trail byte
        {0x0000, 107, 0},       // no lead byte at all: nothing to note
        {0x81AC, 107, 0},       // 〓 itself
        {0x82A0, 210, 0},       // あ
    });
    static_assert(kCases.size() == 8);
    const std::int16_t y = format::row_top(1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.sjis);
        bench.video().clear();
        bench.video().note_stand_in(8, y, 0x1234);  // an old note, for the drawing to replace
        bench.font.draw_character(c.sjis, 8, y);
        EXPECT_EQ(test::glyph_record_at(bench.video(), 8, y), c.record);
        EXPECT_EQ(bench.video().stand_in_note(8, y), c.note);
        EXPECT_EQ(bench.video().stand_in_note(24, y), 0);  // the place behind it is not touched
    }
}

TEST_F(GlyphDrawingTest, AGlyphThatWouldLeaveTheScreenIsNotDrawn) {
    struct Case {
        std::int16_t x;
        std::int16_t y;
        bool drawn;
    };
    const Case cases[] = {
        {0, 0, true},    {624, 0, true},    {624, 186, true},  {632, 4, false},
        {640, 4, false}, {-8, 4, false},    {8, 188, false},   {8, 198, false},
        {8, -2, false},  {8, 32000, false}, {32760, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
        bench.video().clear();
        bench.font.draw_character(format::jis_to_sjis(kHiraganaA), c.x, c.y);
        if (c.drawn) {
            EXPECT_EQ(test::glyph_record_at(bench.video(), c.x, c.y), kHiraganaARecord);
        } else {
            EXPECT_TRUE(
                std::ranges::all_of(bench.video().bytes(), [](std::uint8_t b) { return b == 0; }));
        }
    }
}

}  // namespace
}  // namespace jot::display
