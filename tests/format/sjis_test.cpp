// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions between two-byte Shift-JIS codes and JIS X 0208 codes.

#include <gtest/gtest.h>

#include <cstdint>

#include "format/sjis.hpp"

namespace jot::format {
namespace {

// Both table tests read the same rows, one from sjis to jis and the other back, so a row belongs
// here only if its conversion holds in both directions.
struct CodePair {
    std::uint16_t sjis;
    std::uint16_t jis;
};

// Characters both ways: the first code, hiragana, katakana, the kanji levels' ends.
constexpr CodePair kPairs[] = {
    {0x8140, 0x2121}, {0x829F, 0x2421}, {0x82A0, 0x2422}, {0x8340, 0x2521}, {0x837E, 0x255F},
    {0x8380, 0x2560}, {0x889F, 0x3021}, {0x9840, 0x4F21}, {0x9872, 0x4F53}, {0x989F, 0x5021},
    {0x9FFC, 0x5E7E}, {0xE040, 0x5F21}, {0xEAA4, 0x7426}, {0xEFFC, 0x7E7E},
};

TEST(JisTest, ShiftJisToJis) {
    for (const CodePair& p : kPairs)
        EXPECT_EQ(sjis_to_jis(p.sjis), p.jis) << std::hex << p.sjis;
}

TEST(JisTest, JisToShiftJis) {
    for (const CodePair& p : kPairs)
        EXPECT_EQ(jis_to_sjis(p.jis), p.sjis) << std::hex << p.jis;
}

// The codes must come back as given, which is why the table above holds no lead byte past EFh and
// the character round trip below stops there.
TEST(JisTest, LeadBytesFromF0hAreLeftUnchanged) {
    for (const std::uint16_t sjis :
         std::initializer_list<std::uint16_t>{0xF040, 0xF09F, 0xF5A0, 0xFC7E, 0xFCFC})
        EXPECT_EQ(sjis_to_jis(sjis), sjis) << std::hex << sjis;
}

TEST(JisTest, EveryJisCodeSurvivesTheRoundTrip) {
    for (std::uint16_t row = kFirstCell; row <= kLastCell; ++row) {
        for (std::uint16_t cell = kFirstCell; cell <= kLastCell; ++cell) {
            const auto jis = static_cast<std::uint16_t>(row << 8 | cell);
            const std::uint16_t sjis = jis_to_sjis(jis);
            // Each lead byte serves two rows: 81h-9Fh and E0h-EFh are 31 + 16 = 47 values, just
            // enough for the 94 rows.
            const unsigned lead = sjis >> 8;
            const unsigned trail = sjis & 0xFF;
            ASSERT_TRUE((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF))
                << std::hex << jis << " -> " << sjis;
            // The 188 trail bytes, 40h-FCh without 7Fh, are the 94 cells of two rows.
            ASSERT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F)
                << std::hex << jis << " -> " << sjis;
            ASSERT_EQ(sjis_to_jis(sjis), jis) << std::hex << jis << " -> " << sjis;
        }
    }
}

// This walks 47 * 188 = 8836 codes, as many as the 94 * 94 JIS codes above, so together the two
// round trips show a one-to-one mapping.
TEST(JisTest, EveryShiftJisCharacterSurvivesTheRoundTrip) {
    for (unsigned lead = 0x81; lead <= 0xEF; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue;  // one-byte half-width katakana
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            // The cells run on across the hole: 837Eh is 255Fh and 8380h is 2560h.
            if (trail == 0x7F) continue;
            const auto sjis = static_cast<std::uint16_t>(lead << 8 | trail);
            const std::uint16_t jis = sjis_to_jis(sjis);
            ASSERT_GE(jis >> 8, kFirstCell) << std::hex << sjis;
            ASSERT_LE(jis >> 8, kLastCell) << std::hex << sjis;
            ASSERT_GE(jis & 0xFF, kFirstCell) << std::hex << sjis;
            ASSERT_LE(jis & 0xFF, kLastCell) << std::hex << sjis;
            ASSERT_EQ(jis_to_sjis(jis), sjis) << std::hex << sjis;
        }
    }
}

TEST(JisTest, TrailBytesOutsideTheCharacterRangesGiveNoCell) {
    // Such codes must find no glyph: their cell byte lies outside 21h-7Eh.
    for (const std::uint16_t sjis :
         std::initializer_list<std::uint16_t>{0x8200, 0x820D, 0x823F, 0x82FD, 0x82FF}) {
        // Only the low byte is judged; the row byte may be anything, since a bad cell is enough to
        // refuse the code.
        const unsigned cell = sjis_to_jis(sjis) & 0xFF;
        EXPECT_TRUE(cell < kFirstCell || cell > kLastCell) << std::hex << sjis;
    }
}

}  // namespace
}  // namespace jot::format
