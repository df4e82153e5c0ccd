// SPDX-License-Identifier: GPL-3.0-or-later
// The record drawn for a two-byte code: its own record in font.14, found through the segment
// table, or the stand-in's (〓) for every code the font has no record of, whatever its bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "format/font14.hpp"
#include "format/sjis.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

// Checks format::glyph_record from two sides. A table of chosen codes pins the edges of the
// segments, the gaps between them and byte pairs that are no character at all. A walk through
// format::kGlyphSegments, stepped by next_code, then shows that the records run on without a hole
// from the first assigned character to the last. No font is loaded, as the lookup is pure
// arithmetic on the code.
constexpr std::size_t kStandIn = format::kStandInRecord;

// Record numbers count assigned characters, not cells. Segment 0 takes the 94 cells of row 1 and
// 14 of row 2, 108 records in all, so its last code, 81ACh, is record 107.
TEST(GlyphIndexTest, EachCodeFindsItsOwnRecordOrTheStandIn) {
    struct Case {
        std::uint16_t sjis;
        std::size_t record;
        const char* what;
    };
    // Shift-JIS code, the record drawn
    constexpr auto kCases = std::to_array<Case>({
        {0x8140, 0, "the first character"},
        {0x819E, 93, "the end of row 1"},
        {0x819F, 94, "segment 0 runs on into row 2"},
        {0x81AC, kStandIn, "the stand-in itself: the last of segment 0"},
        {0x82A0, 210, "hiragana a"},
        {0x889F, 524, "the first level-1 kanji"},
        {0x9872, 3488, "the last level-1 kanji, the last record of the memory font"},
        {0x989F, 3489, "the first level-2 kanji"},
        {0xEAA4, 6878, "the last level-2 kanji"},
        {0x81AD, kStandIn, "between segments: after 222Eh, before 223Ah"},
        {0x824F, 147, "the digit 0, after the gap before it"},
        {0x8240, kStandIn, "the gap before the digits"},
        {0x84BF, kStandIn, "after the box-drawing pieces, the last non-kanji"},
        {0x8540, kStandIn, "row 9, which JIS X 0208 leaves empty"},
        {0x9873, kStandIn, "the gap after the last level-1 kanji"},
        {0xEAA5, kStandIn, "after the last segment"},
        {0xEFFC, kStandIn, "the last code of row 94"},
        {0x8740, kStandIn, "(1), NEC row 13"},
        {0x8754, kStandIn, "Roman numeral I, NEC row 13"},
        {0xED40, kStandIn, "an NEC-selected IBM extension"},
        {0xFA40, kStandIn, "an IBM extension"},
        {0xFBFC, kStandIn, "an IBM extension (the tall-ladder taka)"},
        {0xF040, kStandIn, "the user-defined area"},
        {0xFCFC, kStandIn, "the largest code with a lead byte"},
        {0x8100, kStandIn, "a lead byte before byte 0"},
        {0x810D, kStandIn, "a lead byte before a line end"},
        {0x813F, kStandIn, "a lead byte before the byte below the trail bytes"},
        {0x817F, kStandIn, "a lead byte before 7Fh, which is no trail byte"},
        {0x81FD, kStandIn, "a lead byte before a byte above the trail bytes"},
        {0x8081, kStandIn, "no lead byte: 80h"},
        {0xA0A0, kStandIn, "no lead byte: A0h"},
        {0xFD40, kStandIn, "no lead byte: FDh"},
        {0x0041, kStandIn, "one-byte codes"},
    });
    // to_array takes its size from the list, so a row lost in an edit would go unnoticed without
    // this count.
    static_assert(kCases.size() == 33);
    for (const Case& c : kCases)
        EXPECT_EQ(format::glyph_record(c.sjis), c.record) << std::hex << c.sjis << ": " << c.what;
}

// Steps through the rows of 94 cells: 2121h gives 2122h, but 217Eh, the last cell of its row,
// gives 2221h.
std::uint16_t next_code(std::uint16_t jis) {
    if ((jis & 0xFF) < format::kLastCell) return static_cast<std::uint16_t>(jis + 1);
    return static_cast<std::uint16_t>((static_cast<unsigned>(jis >> 8) + 1) << 8 |
                                      format::kFirstCell);
}

// font.14 holds the records of the characters JIS X 0208 assigns in code order, one after
// another: the lookup numbers them so.
TEST(GlyphIndexTest, AssignedCharactersNumberTheRecordsInCodeOrder) {
    std::size_t expected = 0;
    // expected is not reset between segments: each must go on where the one before it stopped.
    for (const format::GlyphSegment& run : format::kGlyphSegments) {
        for (std::uint16_t jis = run.first;; jis = next_code(jis)) {
            // ASSERT leaves the test at the first wrong number, since every later one would be off
            // as well.
            ASSERT_EQ(format::glyph_record(format::jis_to_sjis(jis)), expected) << std::hex << jis;
            ++expected;
            // last belongs to the segment, so the end is tested after the check, not in the loop's
            // condition.
            if (jis == run.last) break;
        }
    }
    // The last record is 6878, so the count ends at 6879.
    EXPECT_EQ(expected, test::kFullFontRecords);
}

}  // namespace
}  // namespace jot::display
