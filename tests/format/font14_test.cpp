// SPDX-License-Identifier: GPL-3.0-or-later
// The font.14 layout: where each JIS code's record lies, both ways, and the editor's lookup,
// which draws every code with a record: its own or the stand-in's.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

#include "format/font14.hpp"

namespace jot::format {
namespace {

struct RecordCase {
    std::uint16_t jis;
    std::size_t record;
};

// JIS code, record index: the first and last character of segments
constexpr auto kRecords = std::to_array<RecordCase>({
    {0x2121, 0},
    {0x217E, 93},
    {0x2221, 94},
    {0x222E, 107},
    {0x223A, 108},
    {0x227E, 146},
    {0x2330, 147},
    {0x2421, 209},
    {0x2473, 291},
    {0x2521, 292},
    {0x2840, 523},
    {0x3021, 524},
    {0x4F53, 3488},
    {0x5021, 3489},
    {0x5022, 3490},
    {0x7426, 6878},
});
static_assert(kRecords.size() == 16);

TEST(Font14, RecordOfEachSegmentBoundary) {
    for (const RecordCase& c : kRecords) {
        EXPECT_EQ(record_of(c.jis), std::optional<std::size_t>(c.record)) << std::hex << c.jis;
        EXPECT_EQ(*jis_of_glyph(c.record), c.jis) << c.record;
    }
}

TEST(Font14, UnassignedAndMalformedCodesHaveNoRecord) {
    // between segments, after the last kanji, cells outside 21h-7Eh, rows below 21h
    constexpr auto kNoRecord = std::to_array<std::uint16_t>(
        {0x222F, 0x2321, 0x2474, 0x2841, 0x4F54, 0x7427, 0x2120, 0x217F, 0x2021});
    for (std::uint16_t jis : kNoRecord)
        EXPECT_EQ(record_of(jis), std::nullopt) << std::hex << jis;
}

TEST(Font14, EveryRecordMapsBackToItself) {
    std::uint16_t previous = 0;
    for (std::size_t i = 0; i < kGlyphCount; ++i) {
        const std::uint16_t jis = *jis_of_glyph(i);
        EXPECT_GT(jis, previous) << "records follow code order, at " << i;
        ASSERT_EQ(record_of(jis), std::optional<std::size_t>(i)) << std::hex << jis;
        previous = jis;
    }
    EXPECT_EQ(jis_of_glyph(kGlyphCount), std::nullopt);
}

// Of all 65536 two-byte codes, those of a lead byte and a trail byte whose JIS code font.14
// holds are drawn with their own records, one code a record; every other code with the
// stand-in's.
TEST(Font14, EveryCodeIsDrawnWithItsOwnRecordOrTheStandIns) {
    std::size_t own = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const auto sjis = static_cast<std::uint16_t>(code);
        const auto lead = static_cast<std::uint8_t>(sjis >> 8);
        const auto trail = static_cast<std::uint8_t>(sjis & 0xFF);
        const std::size_t drawn = glyph_record(sjis);
        ASSERT_LT(drawn, kGlyphCount) << std::hex << sjis;
        const std::optional<std::size_t> record = is_lead_byte(lead) && is_trail_byte(trail)
                                                      ? record_of(sjis_to_jis(sjis))
                                                      : std::nullopt;
        EXPECT_EQ(record_of_sjis(sjis), record) << std::hex << sjis;
        if (!record) {
            EXPECT_EQ(drawn, kStandInRecord) << std::hex << sjis;
            continue;
        }
        ++own;
        EXPECT_EQ(drawn, *record) << std::hex << sjis;
        EXPECT_EQ(jis_to_sjis(*jis_of_glyph(drawn)), sjis) << std::hex << sjis;
    }
    EXPECT_EQ(own, kGlyphCount);
}

TEST(Font14, ShiftJisByTheCodeArithmetic) {
    struct Case {
        std::uint16_t jis;
        std::uint16_t sjis;
    };
    // JIS code, Shift-JIS code: odd and even rows, the trail byte hole at 7Fh, the lead byte
    // jump past the one-byte katakana
    constexpr auto kCases = std::to_array<Case>({
        {0x2121, 0x8140},
        {0x215F, 0x817E},
        {0x2160, 0x8180},
        {0x2422, 0x82A0},
        {0x2521, 0x8340},
        {0x3021, 0x889F},
        {0x5021, 0x989F},
        {0x5F21, 0xE040},
    });
    for (const Case& c : kCases)
        EXPECT_EQ(jis_to_sjis(c.jis), c.sjis) << std::hex << c.jis;
}

}  // namespace
}  // namespace jot::format
