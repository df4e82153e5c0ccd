// SPDX-License-Identifier: GPL-3.0-or-later
// The font files the build made from the Debian fonts.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <span>
#include <string>
#include <vector>

#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "mkfont/rom_font_builder.hpp"
#include "mkfont/rom_tables.hpp"
#include "support/file_bytes.hpp"

namespace jot::mkfont {
namespace {

// Checks the real font files that the build produced, not fixtures. Before each test the fixture
// class loads both files through this function and compares their sizes with the formats; a
// mismatch ends the test before its body runs. That check lets record and rom_glyph cut glyphs out
// of the bytes without testing the range. The tests then look at properties that hold for any
// suitable source font, such as blank or drawn and free columns, not at exact shapes.
std::vector<std::uint8_t> read_data_file(const std::string& name) {
    SCOPED_TRACE(name + " is made by the jot_fonts target");
    const std::string bytes = test::read_file(std::string(JOT_BUILD_DATA_DIR) + "/font/" + name);
    return {bytes.begin(), bytes.end()};
}

bool blank(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

class MkfontGenerated : public ::testing::Test {
  protected:
    void SetUp() override {
        font14_ = read_data_file("font.14");
        rom_ = read_data_file("rom8x8.fnt");
        ASSERT_EQ(font14_.size(), format::kFont14Size);
        ASSERT_EQ(rom_.size(), kRomSize);
    }

    std::span<const std::uint8_t> record(std::uint16_t jis) const {
        // The code must be one that has a record, as the optional is dereferenced unchecked.
        return std::span(font14_).subspan(*format::record_of(jis) * format::kGlyphRecordSize,
                                          format::kGlyphRecordSize);
    }
    std::span<const std::uint8_t> rom_glyph(unsigned code) const {
        return std::span(rom_).subspan(code * kRomGlyphSize, kRomGlyphSize);
    }

    // The spans handed out by record and rom_glyph view these vectors, which therefore stay
    // unchanged after SetUp.
    std::vector<std::uint8_t> font14_;
    std::vector<std::uint8_t> rom_;
};

TEST_F(MkfontGenerated, Font14HasTheCharactersAndKeepsColumn15Free) {
    // あ, ア, 亜, 弌 (first level-2 kanji), 熙 (the last), ─
    for (std::uint16_t jis :
         std::initializer_list<std::uint16_t>{0x2422, 0x2522, 0x3021, 0x5021, 0x7426, 0x2821})
        EXPECT_FALSE(blank(record(jis))) << std::hex << jis;
    EXPECT_TRUE(blank(record(0x2121))) << "the ideographic space";
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < format::kGlyphCount; ++i) {
        const auto bytes =
            std::span(font14_).subspan(i * format::kGlyphRecordSize, format::kGlyphRecordSize);
        // Bit 0 of a line's second byte is column 15. The check is fatal, so a font with the
        // column in use gives one message, not one for each line.
        for (std::size_t line = 0; line < format::kGlyphRecordSize / 2; ++line)
            ASSERT_EQ(bytes[2 * line + 1] & 0x01, 0) << "record " << i << " line " << line;
        if (!blank(bytes)) ++drawn;
    }
    // As 2121h was found blank above, this count also proves that no other record is.
    EXPECT_EQ(drawn, format::kGlyphCount - 1) << "all but the ideographic space";
}

TEST_F(MkfontGenerated, RomFontHasLineEndAsciiAndKatakana) {
    EXPECT_FALSE(blank(rom_glyph(format::kLineEndCode)));
    for (unsigned code = 0x21; code <= 0x7E; ++code)
        EXPECT_FALSE(blank(rom_glyph(code))) << code;
    for (unsigned code = 0xA1; code <= 0xDF; ++code)
        EXPECT_FALSE(blank(rom_glyph(code))) << code;
    for (unsigned code = 0x01; code <= 0x1F; ++code)
        EXPECT_FALSE(blank(rom_glyph(code))) << code;
    // The codes on either side of the drawn ranges must stay blank, so a table shifted by one is
    // noticed.
    for (unsigned code : std::initializer_list<unsigned>{0x00, 0x20, 0x7F, 0x80, 0xA0, 0xE0, 0xFF})
        EXPECT_TRUE(blank(rom_glyph(code))) << code;
    // The line-end mark is a filled triangle pointing left: every line a solid run ending in
    // the same column, one line (the point's) reaching furthest left.
    std::vector<std::uint8_t> lines;
    for (std::uint8_t line : rom_glyph(format::kLineEndCode)) {
        // Blank lines above or below the mark are left out, because a zero byte has 8 trailing
        // zeros and would fail the comparison of right edges.
        if (line != 0) lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 5u);
    for (std::uint8_t line : lines) {
        const int right = std::countr_zero(line);
        EXPECT_EQ(right, std::countr_zero(lines.front()));
        // The set bits must fill the whole distance between the outer zeros. 0Eh has 4 leading and
        // 1 trailing zero, and 8 - 4 - 1 = 3 bits are set; 0Ah has the same edges but only 2 bits,
        // so its gap shows.
        EXPECT_EQ(std::popcount(line), 8 - std::countl_zero(line) - right) << "solid run";
    }
    // With a common right edge, the largest byte is the line reaching furthest left, so the point
    // of the triangle is the maximum and may occur just once.
    const auto widest = *std::max_element(lines.begin(), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), widest), 1);
}

}  // namespace
}  // namespace jot::mkfont
