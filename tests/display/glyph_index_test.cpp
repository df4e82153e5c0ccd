// The glyph index of a JIS code: the record number in font.14, found through the segment table,
// or -1 for a code without a glyph.

#include <gtest/gtest.h>

#include <cstdint>

#include "display/font.hpp"
#include "format/font14.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

TEST(GlyphIndexTest, KnownCodes) {
    struct Case {
        std::uint16_t jis;
        std::int16_t index;
        const char* what;
    };
    const Case cases[] = {
        {0x2121, 0, "the first character"},
        {0x217E, 93, "the end of row 1"},
        {0x2221, 94, "segment 0 runs on into row 2"},
        {0x2421, 209, "the first hiragana"},
        {0x2422, 210, "hiragana a"},
        {0x3021, 524, "the first level-1 kanji"},
        {0x4F53, 3488, "the last level-1 kanji, the last record of the memory font"},
        {0x5021, 3489, "the first level-2 kanji"},
        {0x7426, 6878, "the last level-2 kanji"},
        {0x222F, 108, "unassigned: the index of 223Ah"},
        {0x2321, 147, "unassigned: the index of 2330h"},
        {0x4F54, 3489, "unassigned: the index of 5021h"},
        {0x2420, -1, "cell byte 20h"},
        {0x247F, -1, "cell byte 7Fh"},
        {0x2400, -1, "cell byte 0"},
        {0x24FF, -1, "cell byte FFh"},
        {0xF040, 18560, "a raw Shift-JIS code with lead F0h"},
        {0xFC7E, 19750, "the largest raw code with a cell byte"},
        {0xF080, -1, "a raw code with a trail byte of 80h"},
        {0x2021, -1, "row byte 20h"},
        {0x0021, -1, "row byte 0"},
        {0x1F7E, -1, "row byte 1Fh"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyph_index(c.jis), c.index) << std::hex << c.jis << ": " << c.what;
}

std::uint16_t next_code(std::uint16_t jis) {
    if ((jis & 0xFF) < format::kLastCell) return static_cast<std::uint16_t>(jis + 1);
    return static_cast<std::uint16_t>((static_cast<unsigned>(jis >> 8) + 1) << 8 |
                                      format::kFirstCell);
}

// font.14 holds the records of the characters JIS X 0208 assigns in code order, one after
// another: the lookup numbers them so.
TEST(GlyphIndexTest, AssignedCharactersNumberTheRecordsInCodeOrder) {
    std::int16_t expected = 0;
    for (const format::GlyphSegment& run : format::kGlyphSegments) {
        for (std::uint16_t jis = run.first;; jis = next_code(jis)) {
            ASSERT_EQ(glyph_index(jis), expected) << std::hex << jis;
            ++expected;
            if (jis == run.last) break;
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(expected), test::kFullFontRecords);
}

}  // namespace
}  // namespace jot::display
